#pragma once

#include <cmath>

namespace abc {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3&) const = default;
};

inline float distance(const Vec3& a, const Vec3& b) {
    Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// A 2D affine map (rotation, scale, translation) with a depth offset carried along.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // column-major 2x2: x' = a*x + c*y + tx, y' = b*x + d*y + ty
    float tx = 0, ty = 0, tz = 0;

    static Affine trs(const Vec3& t, float rotDeg, const Vec3& s) {
        float r = rotDeg * 3.14159265358979f / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y, t.z};
    }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty,
                tz + o.tz};
    }
    Vec3 apply(const Vec3& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz};
    }
    float det() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(det()) > 1e-12f; }
    Affine inverse() const {
        float k = 1.0f / det();
        float ia = d * k, ib = -b * k, ic = -c * k, id = a * k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
    }
    Vec2 scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
    float rotationDeg() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
};

}  // namespace abc
