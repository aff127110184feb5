#pragma once

// The end-to-end mode of the latency benchmark: it plays footswitch presses into FIFOs that
// programs forward to files (Solewise on the directory back end, and `cat` as the floor) and
// times each press from the write into the FIFO to the first byte in the file.
//
//   solewise_latency_benchmark forward <presses> <interval-ms> <name>=<fifo>,<file> ...
//
// Each press of footswitch 1 (note 1 on channel 1) goes to every program in a rotating order,
// one at a time; its release follows once the press has come out, untimed, and every program
// must answer it too. Presses start <interval-ms> apart. Before the timing, each program is
// pressed until it answers (it may still be starting). Prints p50, p99, p99.9 and the maximum
// of every program, each one's ratios to the first, and one line per program for scripts:
// "result <name> <p50> <p99> <p99.9> <max>" (microseconds).

namespace latency
{
constexpr const char* forwardMode = "forward";

/** Takes the arguments after the mode; 0 when every press was answered in time. */
int runForwardTiming (int argc, char** argv);
} // namespace latency
