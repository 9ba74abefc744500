#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace abc {

// Owns every scene object. Objects are referred to by generational handles; destruction asked
// for during a frame happens at its end (flushDestroyed).
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ObjectRef create(std::string name, ObjectRef parent = {});
    Object* get(ObjectRef ref) const;
    bool alive(ObjectRef ref) const { return get(ref) != nullptr; }

    void requestDestroy(ObjectRef ref);  // with its children, at the end of the frame
    void destroyChildren(ObjectRef ref);
    void flushDestroyed();
    std::size_t liveCount() const { return live_; }

    // Scripts: owned by their object, listed here in the order they were attached for as long
    // as it lives, so the frame's steps never walk the hierarchy to find them.
    Script* addScript(ObjectRef ref, std::unique_ptr<Script> script);  // nothing for a dead object
    const std::vector<Script*>& scripts() const { return scripts_; }

    // Hierarchy.
    const std::vector<ObjectRef>& roots() const { return roots_; }
    const std::vector<ObjectRef>& siblings(ObjectRef ref) const;
    int siblingIndex(ObjectRef ref) const;
    void setSiblingIndex(ObjectRef ref, int index);  // past the end means last
    // keepWorld: keep world placement; otherwise the local values stay as they are.
    void setParent(ObjectRef child, ObjectRef parent, bool keepWorld);
    void detachChildren(ObjectRef ref);  // to the top level, keeping local values
    bool activeInHierarchy(ObjectRef ref) const;
    bool isAncestor(ObjectRef ancestor, ObjectRef ref) const;

    // Transforms.
    Affine worldMatrix(ObjectRef ref) const;
    Vec3 worldPosition(ObjectRef ref) const;
    void setWorldPosition(ObjectRef ref, const Vec3& p);

    // Lookup: a name or a path of names joined by '/', over active objects in scene order.
    ObjectRef find(std::string_view nameOrPath, bool activeOnly = true) const;
    std::string pathOf(ObjectRef ref) const;

    // Depth-first hierarchy order from the roots (drawing order).
    void forEach(const std::function<void(Object&)>& fn) const;
    void forEachUnder(ObjectRef root, const std::function<void(Object&)>& fn) const;

  private:
    friend class Engine;
    void destroyNow(ObjectRef ref);  // scene teardown and the engine's end

    struct Slot {
        std::unique_ptr<Object> object;
        std::uint32_t gen = 1;
    };
    std::vector<ObjectRef>& siblingsOf(Object& o);
    void unlink(Object& o);
    void collect(ObjectRef ref, std::vector<ObjectRef>& out) const;
    void release(ObjectRef ref);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<ObjectRef> roots_;
    std::vector<ObjectRef> pendingDestroy_;
    std::vector<Script*> scripts_;
    std::size_t live_ = 0;
};

}  // namespace abc
