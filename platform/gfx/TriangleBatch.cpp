/*
 * Sets up each triangle and draws its rows from top to bottom. A triangle without perspective
 * reuses the untextured plan made in the constructor when that has a row function; others get a
 * plan of their own.
 */
#include "platform/gfx/TriangleBatch.h"

#include "platform/gfx/Spans.h"

namespace platform {

namespace raster {

void DrawPlannedRows(const PixelPipeline& p, const Setup& s, const AffineTriangle& plan) {
  // The generic path finds each row's span afresh.
  const bool stepped = TriangleFastPath();
  // Each Next call moves the edges down one row, so it has to run once for every py, empty rows
  // included.
  RowSteps steps(s);
  for (int py = s.rowMin; py <= s.rowMax; ++py) {
    int first, last;
    if (stepped)
      steps.Next(first, last);
    else
      RowSpan(s, py, first, last);
    if (!plan.row)
      ShadeSpan(p, s, py, first, last);
    else if (first <= last)
      plan.row(plan, s, py, first, last);
  }
}

}  // namespace raster

using namespace raster;

TriangleBatch::TriangleBatch(const PixelPipeline& pipeline)
    : pipeline_(pipeline), untextured_(PlanUntexturedTriangles(pipeline)) {}

void TriangleBatch::Draw(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) const {
  Setup s;
  if (!SetUp(pipeline_, SnapVertex(a), SnapVertex(b), SnapVertex(c), s)) return;
  if (untextured_.row && !s.perspective)
    DrawPlannedRows(pipeline_, s, untextured_);
  else
    DrawPlannedRows(pipeline_, s, PlanAffineTriangle(pipeline_, s, s.colMin, s.colMax));
}

}  // namespace platform
