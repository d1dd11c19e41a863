// The game program: the engine and the action game installed in the application object, the
// command line as one string, as the entry function takes it.
#include <memory>
#include <string>

#include "action/ActionGame.h"
#include "adv/Adv.h"
#include "framework/app/GameApp.h"
#include "platform/window/Window.h"

int main(int argc, char** argv) {
  const auto engine = std::make_unique<CADV>();
  const auto actionGame = std::make_unique<CActionGame>();
  g_App.SetParts(actionGame.get(), engine.get());
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const int exitCode = WinMain(commandLine, platform::kSwShowNormal);
  g_App.SetParts(nullptr, nullptr);
  return exitCode;
}
