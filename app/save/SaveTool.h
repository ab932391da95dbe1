#pragma once
// The save tool: inspects, edits and checks the preferences store and decodes and encodes
// the weapons record, for support and for tests.
//   undead-sweep-save [--data-dir DIR] COMMAND
#include <iosfwd>
#include <string>
#include <vector>

namespace us::app {

class SaveTool {
public:
    // Exit codes besides 0.
    static constexpr int kFailed = 1;
    static constexpr int kUsage = 2;
    static constexpr int kAbsent = 3;

    // `args` without the program name; `in` serves "encode-weapons -" and the question of
    // "delete-all", which is asked only when `terminal` (stdin is a terminal).
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool terminal = false);
    static std::string Usage();
};

}  // namespace us::app
