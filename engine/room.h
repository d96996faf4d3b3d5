// Room data: size, views, background layers, creation code and placed instances, read from
// the text files under rooms/, and the room order.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/data.h"
#include "engine/types.h"

namespace eng {

class registry;

struct view_def {
    bool enabled = false;
    double x = 0, y = 0, w = 960, h = 640;
    double angle = 0;
    int port_x = 0, port_y = 0, port_w = 960, port_h = 640;
    int surface = -1;  // render target drawn into, -1 for the display
};

// Whether two views show the same part of the room at the same port, so one picture serves both.
bool same_picture(const view_def& a, const view_def& b);

struct bg_layer {
    background_id bg = no_resource;
    bool visible = false;
    bool foreground = false;
    bool htiled = true, vtiled = false;
    double x = 0, y = 0, hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    double alpha = 1;
    colour blend = c_white;
};

struct placed_instance {
    object_id obj = no_object;
    double x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    int line = 0;
};

struct room_data {
    std::string name;
    std::string file;
    double width = 960, height = 640;
    colour bg_colour = c_black;
    bool show_colour = true;
    std::array<view_def, 8> views{};
    std::array<bg_layer, 8> layers{};
    std::string code;  // name of the room's creation code, or empty
    // The texture pages the room draws from besides the common one: made ready as it starts.
    std::vector<std::string> pages;
    std::vector<placed_instance> placed;
};

// Parses one room file. Object names are checked against the registry; background names
// against the asset database.
room_data parse_room(const std::vector<data_line>& lines, const std::string& name, const registry& reg);

}  // namespace eng
