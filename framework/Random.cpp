/*
 * Steps one shared 32-bit state modulo 2^32; the first call gives 2745024 >> 16 = 41.
 */
#include "framework/Random.h"

uint32_t g_RandomState = 1;

int Random() {
  g_RandomState = g_RandomState * kRandomMultiplier + kRandomIncrement;
  return static_cast<int>((g_RandomState >> 16) & 0x7FFF);
}
