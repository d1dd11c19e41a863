#pragma once
// The point and rectangle of the Windows interfaces, shared by the window and drawing stand-ins.
namespace platform {

struct Point {
  int x = 0;
  int y = 0;
};
// left, top, right, bottom; right and bottom lie outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

}  // namespace platform
