#pragma once
// The full-screen transitions drawn over script play: white and black fades (types 0 to 3) and
// the black tile wipes (4 to 7) over the 50 x 38 screen tiles, each frame after the state's drawing.
class CADV;

class CScreenTransition {
 public:
  explicit CScreenTransition(CADV& engine) : engine_(engine) {}

  void Draw();

 private:
  void DrawTiles(float alphaStep);
  // A covering wipe has ended: the screen is left black with the scene and the window cleared
  // behind it, and the black fade (type 3) holds it.
  void EndCoveringWipe();

  CADV& engine_;
};
