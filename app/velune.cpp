// The game program: the command line as one string, as the entry function takes it.
#include <string>

#include "framework/GameApp.h"
#include "platform/window/Window.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(commandLine, platform::kSwShowNormal);
}
