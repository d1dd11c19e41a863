#pragma once
// The opening movie, played once at start-up; the title follows when it ends, when it is
// cancelled, or at once when there is none.
class CADV;

class COpening {
 public:
  explicit COpening(CADV& owner);

  void PlayOpening();
  // Goes on to the title once the movie has finished; answers whether it has.
  bool Startup_Proc();
  // The movie's frame; a right click or the cancel button ends it.
  void Draw();

 private:
  CADV& owner_;
};
