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

// Builds a scene from its scene file ({"objects": [...]}, with the keys of the table in
// platform/scene_schema.h). Each unknown key and each value of the wrong type or out of its
// range is logged with the file and the object's path, and skipped: the object keeps its default
// there. Nothing in a scene file can crash the build.
SceneBuild buildSceneFile(Engine& engine, const Json& doc, std::string_view sceneName);
// The picture paths a scene file names (images and particles), in scene order, each once.
std::vector<std::string> scenePictures(const Json& doc);
// The script classes its objects name, once each, in scene order.
std::vector<std::string> sceneScriptClasses(const Json& doc);

}  // namespace abc
