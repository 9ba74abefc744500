#include "platform/world.h"

#include <algorithm>

#include "platform/script.h"

namespace abc {

World::World() {
    slots_.emplace_back();
}  // slot 0 stays empty so index 0 never resolves
World::~World() {
    // Scripts may look objects up while they die; drop them first, then the objects.
    scripts_.clear();
    for (auto& s : slots_)
        if (s.object) s.object->scripts.clear();
}

Script* World::addScript(ObjectRef ref, std::unique_ptr<Script> script) {
    Object* o = get(ref);
    if (!o || !script) return nullptr;
    scripts_.push_back(script.get());
    o->scripts.push_back(std::move(script));
    return scripts_.back();
}

ObjectRef World::create(std::string name, ObjectRef parent) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.object = std::make_unique<Object>();
    ObjectRef ref{index, slot.gen};
    slot.object->self = ref;
    slot.object->name = std::move(name);
    ++live_;
    Object* p = get(parent);
    if (p) {
        slot.object->parent = parent;
        p->children.push_back(ref);
    } else {
        roots_.push_back(ref);
    }
    return ref;
}

Object* World::get(ObjectRef ref) const {
    if (ref.gen == 0 || ref.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[ref.index];
    return (s.gen == ref.gen) ? s.object.get() : nullptr;
}

std::vector<ObjectRef>& World::siblingsOf(Object& o) {
    Object* p = get(o.parent);
    return p ? p->children : roots_;
}

const std::vector<ObjectRef>& World::siblings(ObjectRef ref) const {
    Object* o = get(ref);
    Object* p = o ? get(o->parent) : nullptr;
    return p ? p->children : roots_;
}

void World::unlink(Object& o) {
    auto& sib = siblingsOf(o);
    sib.erase(std::remove(sib.begin(), sib.end(), o.self), sib.end());
    o.parent = {};
}

int World::siblingIndex(ObjectRef ref) const {
    const auto& sib = siblings(ref);
    auto it = std::find(sib.begin(), sib.end(), ref);
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void World::setSiblingIndex(ObjectRef ref, int index) {
    Object* o = get(ref);
    if (!o) return;
    auto& sib = siblingsOf(*o);
    sib.erase(std::remove(sib.begin(), sib.end(), ref), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, ref);
}

bool World::isAncestor(ObjectRef ancestor, ObjectRef ref) const {
    for (Object* o = get(ref); o; o = get(o->parent))
        if (o->self == ancestor) return true;
    return false;
}

void World::setParent(ObjectRef child, ObjectRef parent, bool keepWorld) {
    Object* c = get(child);
    if (!c) return;
    Object* p = get(parent);
    if (p && isAncestor(child, parent)) return;  // would make a cycle
    Affine before = worldMatrix(child);
    unlink(*c);
    if (p) {
        c->parent = parent;
        p->children.push_back(child);
    } else {
        roots_.push_back(child);
    }
    if (!keepWorld) return;
    Affine parentM = p ? worldMatrix(parent) : Affine{};
    if (!parentM.invertible()) return;
    Affine local = parentM.inverse() * before;
    c->localPos = {local.tx, local.ty, local.tz};
    c->localRot = local.rotationDeg();
    Vec2 s = local.scale();
    c->localScale = {s.x, s.y, c->localScale.z};
}

void World::detachChildren(ObjectRef ref) {
    Object* o = get(ref);
    if (!o) return;
    auto kids = o->children;
    for (auto k : kids) setParent(k, {}, false);
}

bool World::activeInHierarchy(ObjectRef ref) const {
    Object* o = get(ref);
    if (!o) return false;
    for (; o; o = get(o->parent))
        if (!o->active) return false;
    return true;
}

Affine World::worldMatrix(ObjectRef ref) const {
    Affine m;
    std::vector<const Object*> chain;
    for (Object* o = get(ref); o; o = get(o->parent)) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        m = m * Affine::trs((*it)->localPos, (*it)->localRot, (*it)->localScale * (*it)->enlarge);
    return m;
}

Vec3 World::worldPosition(ObjectRef ref) const {
    Affine m = worldMatrix(ref);
    return {m.tx, m.ty, m.tz};
}

void World::setWorldPosition(ObjectRef ref, const Vec3& p) {
    Object* o = get(ref);
    if (!o) return;
    Affine parentM = worldMatrix(o->parent);
    if (!parentM.invertible()) return;
    o->localPos = parentM.inverse().apply(p);
}

void World::collect(ObjectRef ref, std::vector<ObjectRef>& out) const {
    std::vector<ObjectRef> stack{ref};
    while (!stack.empty()) {
        ObjectRef r = stack.back();
        stack.pop_back();
        Object* o = get(r);
        if (!o) continue;
        out.push_back(r);
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(*it);
    }
}

void World::requestDestroy(ObjectRef ref) {
    Object* o = get(ref);
    if (!o || o->destroyRequested) return;
    o->destroyRequested = true;
    pendingDestroy_.push_back(ref);
}

void World::destroyChildren(ObjectRef ref) {
    Object* o = get(ref);
    if (!o) return;
    for (auto k : o->children) requestDestroy(k);
}

void World::flushDestroyed() {
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto r : batch) destroyNow(r);
    }
}

void World::release(ObjectRef ref) {
    Slot& s = slots_[ref.index];
    s.object.reset();
    if (++s.gen == 0) s.gen = 1;
    free_.push_back(ref.index);
    --live_;
}

void World::destroyNow(ObjectRef ref) {
    Object* o = get(ref);
    if (!o) return;
    std::vector<ObjectRef> doomed;
    collect(ref, doomed);
    unlink(*o);
    // Scripts first, while every object they might touch still resolves.
    for (auto r : doomed)
        if (Object* d = get(r)) {
            for (auto& s : d->scripts) {
                s->onDestroy();
                s->endRoutines();
            }
            for (auto& s : d->scripts) std::erase(scripts_, s.get());
            d->scripts.clear();
        }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (get(*it)) release(*it);
}

void World::forEachUnder(ObjectRef root, const std::function<void(Object&)>& fn) const {
    std::vector<ObjectRef> order;
    collect(root, order);
    for (auto r : order)
        if (Object* o = get(r)) fn(*o);
}

void World::forEach(const std::function<void(Object&)>& fn) const {
    auto roots = roots_;
    for (auto r : roots) forEachUnder(r, fn);
}

ObjectRef World::find(std::string_view nameOrPath, bool activeOnly) const {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = nameOrPath.find('/', start);
        parts.push_back(nameOrPath.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    ObjectRef found;
    forEach([&](Object& o) {
        if (!found.empty() || o.name != parts.back()) return;
        if (activeOnly && !activeInHierarchy(o.self)) return;
        // The remaining parts must name the nearest ancestors, innermost last.
        Object* a = get(o.parent);
        for (int i = static_cast<int>(parts.size()) - 2; i >= 0;
             --i, a = a ? get(a->parent) : nullptr)
            if (!a || a->name != parts[i]) return;
        found = o.self;
    });
    return found;
}

std::string World::pathOf(ObjectRef ref) const {
    std::string path;
    for (Object* o = get(ref); o; o = get(o->parent))
        path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

}  // namespace abc
