#pragma once

namespace eng {

/// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null (input for 0,
/// output for 1 and 2). A program started with one closed would otherwise hand that number to
/// the next file it opens (the settings, a recording), and log lines meant for stderr would land
/// in that file. For the first line of main() of a program with a terminal (the desktop program
/// and the bot), before anything opens a file; a phone host has no such streams.
void openClosedStandardStreams();

} // namespace eng
