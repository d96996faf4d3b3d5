// The program from the outside: command lines it cannot use and data it cannot load are refused
// with a reason and an exit code (2: the command line, 1: the data), never a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "program.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

// Owns one temporary folder for as long as it lives. The destructor removes the folder with
// everything in it, so a path handed out by file() is good only while the scratch exists.
struct scratch {
    std::string path = temp_dir();
    ~scratch() { fs::remove_all(path); }
    std::string file(const std::string& name, const std::string& text) const {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is returned. Binary mode keeps each "\n" as written.
        std::ofstream(path + "/" + name, std::ios::binary) << text;
        return path + "/" + name;
    }
};

}  // namespace

TEST(command_line, unusable_options_are_refused_with_their_reason) {
    scratch t;
    const std::string save = t.path + "/save";
    // The unknown type stands on the script's second line, which is why its row expects
    // "create.script:2".
    const std::string missing_object = t.file("create.script", "1 down 10 10\n5 create o_no_such_thing 10 10\n");
    fs::create_directories(t.path + "/folder.script");
    struct row {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // The last row is the accepted case. Its empty text is found in any output, so only the exit
    // code 0 is tested there.
    const std::vector<row> rows = {
        {{"--frames", "-5"}, 2, "--frames"},
        {{"--frames", "99999999999999999999999"}, 2, "--frames"},
        {{"--frames", "1e30"}, 2, "--frames"},
        {{"--frames", "1000000001"}, 2, "--frames"},
        {{"--script", t.path + "/folder.script"}, 2, "folder.script:0: is a folder"},
        {{"--script", t.path + "/none.script"}, 2, "none.script:0: cannot open"},
        {{"--script", missing_object}, 2, "create.script:2: unknown object type 'o_no_such_thing'"},
        {{"--save-dir", ""}, 2, "--save-dir"},
        {{"--display", "960x640junk"}, 2, "--display"},
        {{"--display", "960x"}, 2, "--display"},
        {{"--zdebug", "nan"}, 2, "--zdebug"},
        {{"--zdebug", "inf"}, 2, "--zdebug"},
        {{"--platform", "amiga"}, 2, "--platform"},
        {{"--room", "room_nowhere"}, 2, "room_nowhere"},
        {{"--frames", "3", "--display", "1280x720", "--zdebug", "0"}, 0, ""},
    };
    for (const row& r : rows) {
        std::vector<std::string> args = {"--headless", "--save-dir", save};
        // Keeps just "--headless", so the row's empty folder name is the only --save-dir on the
        // command line.
        if (r.args[0] == "--save-dir") args.resize(1);
        args.insert(args.end(), r.args.begin(), r.args.end());
        // Rows that bring no --frames get a short run, so a command line accepted by mistake still
        // ends by itself.
        if (std::find(args.begin(), args.end(), "--frames") == args.end()) {
            args.push_back("--frames");
            args.push_back("3");
        }
        program_run p = run_program(args);
        std::string shown;
        for (const std::string& a : r.args) shown += a + " ";
        EXPECT_EQ(p.code, r.code) << shown << p.err;
        EXPECT_NE(p.err.find(r.says), std::string::npos) << shown << p.err;
    }
}

TEST(command_line, faulty_data_names_its_file_and_line_and_exits_with_1) {
    struct row {
        std::string what;
        void (*spoil)(const fs::path& data);
        std::string says;
    };
    const std::vector<row> rows = {
        {"no object data", [](const fs::path& d) { fs::remove_all(d / "assets/objects"); },
         "assets/objects:0: cannot read the folder"},
        {"a parent cycle",
         [](const fs::path& d) { std::ofstream(d / "assets/objects/zz.txt") << "\nobject o_boss_parent parent o_boss1\n"; },
         "zz.txt:2: parent cycle: "},
        {"a file of object data that is a folder", [](const fs::path& d) { fs::create_directories(d / "assets/objects/zz.txt"); },
         "zz.txt:0: is a folder"},
    };
    for (const row& r : rows) {
        // A fresh scratch for each row: the damage is done to a copy and cannot reach the real
        // data or the next row.
        scratch t;
        fs::path data = fs::path(t.path) / "data";
        fs::create_directories(data);
        for (const char* part : {"rooms", "assets"})
            fs::copy(fs::path(DRAKMOOR_DATA_DIR) / part, data / part, fs::copy_options::recursive);
        r.spoil(data);
        // Checking the data and playing it must both refuse it. The list's elements are const, so
        // each is copied into `how` before the folders are appended.
        for (std::vector<std::string> how : {std::vector<std::string>{"--validate"}, {"--headless", "--frames", "3"}}) {
            how.insert(how.end(), {"--data-dir", data.string(), "--save-dir", t.path + "/save"});
            program_run p = run_program(how);
            EXPECT_EQ(p.code, 1) << r.what << ": " << p.err;
            EXPECT_NE(p.err.find(r.says), std::string::npos) << r.what << ": " << p.err;
        }
    }
}

// On an emulated phone the drawn run's state tells where the room's view shows: scaled
// uniformly and centred, with bars beside or above it, never stretched to the display.
TEST(command_line, a_drawn_run_reports_the_rooms_view_letterboxed_on_a_phone) {
    scratch t;
    struct fit {
        const char* display;
        int x, y, w, h;
    };
    // The expected boxes are the largest 3:2 ones that fit. For 1920x1080 the height decides: 1080
    // * 3 / 2 = 1620 wide, leaving (1920 - 1620) / 2 = 150 on each side. For 2048x1536 the width
    // decides: 2048 * 2 / 3 = 1365.3 high, leaving about 85 above.
    for (auto [display, x, y, w, h] : {fit{"480x320", 0, 0, 480, 320}, {"1920x1080", 150, 0, 1620, 1080},
                                       {"2048x1536", 0, 85, 2048, 1366}}) {
        SCOPED_TRACE(display);
        const std::string state = t.path + "/state.json";
        const program_run r = run_program({"--headless", "--room", "room_menu", "--frames", "3", "--platform", "android",
                                           "--display", display, "--save-dir", t.path + "/save", "--screenshot",
                                           t.path + "/shot.png", "--state", state});
        // This comes before the exit code check, so a machine that cannot draw skips the test
        // instead of failing it. The skip also leaves the loop, passing over the remaining
        // displays.
        if (r.err.find("cannot draw offscreen") != std::string::npos) GTEST_SKIP() << r.err;
        // All displays write to the same state file, so a failed run must stop here, before an
        // earlier display's dump could be read as its own.
        ASSERT_EQ(r.code, 0) << r.err;
        const nlohmann::json dump = nlohmann::json::parse(std::ifstream(state));
        // at() throws on a missing key or an empty list, so a dump without ports fails the test.
        const nlohmann::json& port = dump.at("render").at("ports").at(0);
        EXPECT_EQ(port.at("view"), 0);
        // One pixel of tolerance covers rounding, such as 1365.3 against 1366.
        EXPECT_NEAR(port.at("x").get<double>(), x, 1);
        EXPECT_NEAR(port.at("y").get<double>(), y, 1);
        EXPECT_NEAR(port.at("w").get<double>(), w, 1);
        EXPECT_NEAR(port.at("h").get<double>(), h, 1);
    }
}
