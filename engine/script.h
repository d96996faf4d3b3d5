// Input scripts: one event a line, "FRAME EVENT ARGS", "#" comments. Pointer coordinates are
// display pixels; `create` places an instance at room coordinates. A bad line is an error
// that names its line.
#pragma once
#include <string>
#include <vector>

#include "engine/data.h"

namespace eng {

class registry;

struct script_event {
    std::uint64_t frame = 0;
    enum kind { down, move, up, right, key, create, quit } what = move;
    double x = 0, y = 0;
    int device = 0;
    int key_code = 0;
    std::string object;
    int line = 0;
};

std::vector<script_event> parse_script(std::string_view text, const std::string& file);
// Every object a script creates must exist: the first that does not is a data_error at its line.
void check_script_objects(const std::vector<script_event>& ev, const registry& r, const std::string& file);
int key_by_name(const std::string& name);  // -1 when unknown

class script_player {
public:
    void load(std::vector<script_event> ev);
    void add(std::string_view text);  // more lines, e.g. from a test
    // Queues this frame's events into the runtime (call before the frame runs).
    void feed(std::uint64_t frame);
    bool done(std::uint64_t frame) const;

private:
    std::vector<script_event> ev_;
    std::size_t next_ = 0;
};

}  // namespace eng
