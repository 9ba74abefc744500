#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"

namespace abc {

class Engine;
class Script;

struct SceneBuild {
    ObjectRef canvas;              // the first canvas: its size and scale set the camera
    std::vector<Script*> scripts;  // in scene order, for their scene-start steps
};

// Builds a scene from its scene file:
// {"objects": [{"name", "tag", "active", "pos": [x, y(, z)], "rot", "scale": s | [sx, sy],
//   "canvas": {"size": [w, h], "scale": world units per canvas unit},
//   "image": {"src", "size": [w, h], "color": [r, g, b, a], "opacity", "hits", "enabled"},
//   "button": {"handler", "arg": object name}, "userdata": {"data", "data_i"},
//   "audio": {}, "particles": {"src", "rate", "lifetime", "speed": [min, max], "gravity", "size"},
//   "script": {"class", "fields": {...}}, "children": [...]}]}
// Unknown keys and bad values are logged and skipped; nothing in a scene file can crash the build.
SceneBuild buildSceneFile(Engine& engine, const Json& doc, std::string_view sceneName);
// The picture paths a scene file names (images and particles), in scene order, each once.
std::vector<std::string> scenePictures(const Json& doc);

}  // namespace abc
