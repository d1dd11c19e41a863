/*
 * Erasing spans a box round the line's vertices, frees the line cells in it and puts the player
 * back on the first vertex. The box members are only working space and are reset to an inverted
 * box after each erase.
 */
#include "action/field/LineEraser.h"

void CLineEraser::LoseLife(ActionState& state) {
  if (state.claiming) return;
  // The stretch since the last turn has no end vertex yet; without this one the box could miss it.
  AppendVertex(state, {state.player.x, state.player.y});
  state.player.lives -= 1;
  Erase(state);
  state.retracting = false;
  state.retractCount = 0;
}

void CLineEraser::EraseLine(ActionState& state) { Erase(state); }

void CLineEraser::Erase(ActionState& state) {
  state.player.drawing = 0;
  if (state.vertexCount > 0) {
    for (int i = 0; i < state.vertexCount; ++i) {
      const CellPoint& v = state.vertices[i];
      if (v.x > maxX) maxX = v.x;
      if (v.y > maxY) maxY = v.y;
      if (v.x < minX) minX = v.x;
      if (v.y < minY) minY = v.y;
    }
    for (int x = minX; x <= maxX; ++x) {
      for (int y = minY; y <= maxY; ++y) {
        if (state.field.Get(x, y) == kCellLine) state.field.Set(x, y, kCellFree);
      }
    }
    const CellPoint start = state.vertices[0];
    // The line began on a border cell and painted over it.
    state.field.Set(start.x, start.y, kCellBorder);
    state.player.x = start.x;
    state.player.y = start.y;
  }
  // The list is emptied with the line, so that a full list cannot cost a life after the erase.
  state.vertexCount = 0;
  maxX = 1;
  maxY = 1;
  minX = 398;
  minY = 298;
  ClearFuses(state);
}
