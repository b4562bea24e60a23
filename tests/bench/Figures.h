#pragma once
// The game's figures, each measured in a process of its own so that one does not inherit the caches or the memory
// of another. Times in seconds, sizes in bytes; each phase also prints what it saw, screen by screen.
#include <map>
#include <string>

namespace bench {

using Figures = std::map<std::string, double>;

// frame_own and frame_total: the worst scene's median frame (hub, battle replay, full bag, full chat), with the
// back end that fills no pixel and with the software renderer.
Figures measureFrames();
// open_slowest: opening a screen and drawing it once, the median of several openings, for the slowest screen.
Figures measureOpening(int onlyTag = -1);  // -1: every screen
// memory: the peak resident memory once every screen has been opened.
Figures measureMemory();
// growth_mib: the game's live heap at the end of the eighth hour of idle battle, less that at the end of the first;
// server_growth_mib: the same for the stand-in server, which runs in a process of its own for this phase.
Figures measureGrowth(int hours);
// launch: process start to the first frame, the game over a bare process that initialises the same libraries.
Figures measureLaunch(const std::string& program);

// The two children that measureLaunch starts.
int launchGameChild(const std::string& dataFolder, int reportFd);
int launchBareChild(int reportFd);
// The stand-in server's process that measureGrowth starts: it answers on `channel` until told to quit.
int serverChild(const std::string& dataFolder, int channel);

}  // namespace bench
