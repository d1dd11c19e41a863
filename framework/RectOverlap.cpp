/*
 * Needs all four strict comparisons, so spans 0..10 and 10..20 give 0.
 */
#include "framework/RectOverlap.h"

int IsRectOverlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && a.bottom > b.top ? 1 : 0;
}
