/*
 * Builds and applies the transforms of a left-handed, row-vector pipeline. The builders start from
 * an identity or zero matrix and overwrite the cells they need; MatrixMultiply chains the results
 * in the order they apply, and Vec3Transform carries a point through. The code keeps no state and
 * checks no arguments, so callers must avoid ranges that divide by zero, such as equal depth
 * planes or a zero width.
 */
#include "platform/gfx/Matrix.h"

#include <cmath>

namespace platform {
namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalize(const Vec3& v) {
  const float length = std::sqrt(Dot(v, v));
  // A zero vector is returned as it is instead of becoming NaN.
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Matrix* MatrixIdentity(Matrix* out) {
  *out = Matrix{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1;
  return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  // The product is gathered in a local because out may be one of the inputs, whose cells are still
  // needed for later rows.
  Matrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
  MatrixIdentity(out);
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

Matrix* MatrixScaling(Matrix* out, float x, float y, float z) {
  MatrixIdentity(out);
  out->m[0][0] = x;
  out->m[1][1] = y;
  out->m[2][2] = z;
  return out;
}

Matrix* MatrixRotationX(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  MatrixIdentity(out);
  out->m[1][1] = c;
  // A quarter turn takes +y to +z.
  out->m[1][2] = s;
  out->m[2][1] = -s;
  out->m[2][2] = c;
  return out;
}

Matrix* MatrixRotationY(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  MatrixIdentity(out);
  out->m[0][0] = c;
  // The signs sit opposite to those of the X and Z rotations: a quarter turn takes +z to +x.
  out->m[0][2] = -s;
  out->m[2][0] = s;
  out->m[2][2] = c;
  return out;
}

Matrix* MatrixRotationZ(Matrix* out, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  MatrixIdentity(out);
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}

// The camera's axes become the columns. If eye equals at, or up is parallel to the view, a cross
// product or difference vanishes and leaves zero columns.
Matrix* MatrixLookAtLH(Matrix* out, const Vec3* eye, const Vec3* at, const Vec3* up) {
  const Vec3 zaxis = Normalize(Sub(*at, *eye));
  const Vec3 xaxis = Normalize(Cross(*up, zaxis));
  const Vec3 yaxis = Cross(zaxis, xaxis);
  MatrixIdentity(out);
  out->m[0][0] = xaxis.x;
  out->m[1][0] = xaxis.y;
  out->m[2][0] = xaxis.z;
  out->m[0][1] = yaxis.x;
  out->m[1][1] = yaxis.y;
  out->m[2][1] = yaxis.z;
  out->m[0][2] = zaxis.x;
  out->m[1][2] = zaxis.y;
  out->m[2][2] = zaxis.z;
  // Moves the eye to the origin, measured along the new axes. With the eye at (0, 0, -5) looking
  // at the origin, m[3][2] is 5, so the origin lies at depth 5.
  out->m[3][0] = -Dot(xaxis, *eye);
  out->m[3][1] = -Dot(yaxis, *eye);
  out->m[3][2] = -Dot(zaxis, *eye);
  return out;
}

Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2);
  const float xScale = yScale / aspect;
  *out = Matrix{};
  out->m[0][0] = xScale;
  out->m[1][1] = yScale;
  out->m[2][2] = zFar / (zFar - zNear);
  // Copies the view depth into w for the later divide; m[3][3] must stay 0, hence the start from
  // zeros. With planes 1 and 5, z = 1 gives 0 / 1 and z = 5 gives 5 / 5.
  out->m[2][3] = 1;
  out->m[3][2] = -zNear * zFar / (zFar - zNear);
  return out;
}

Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar) {
  MatrixIdentity(out);
  out->m[0][0] = 2 / width;
  out->m[1][1] = 2 / height;
  out->m[2][2] = 1 / (zFar - zNear);
  // With planes 1 and 5 depth is 0.25 z - 0.25, so 0 at the near plane and 1 at the far one; w
  // stays 1.
  out->m[3][2] = zNear / (zNear - zFar);
  return out;
}

Matrix* MatrixOrthoOffCenterLH(Matrix* out, float left, float right, float bottom, float top, float zNear, float zFar) {
  MatrixIdentity(out);
  out->m[0][0] = 2 / (right - left);
  out->m[1][1] = 2 / (top - bottom);
  out->m[2][2] = 1 / (zFar - zNear);
  // With left 0 and right 800, x = 0 lands on -1 and x = 800 on 1. Passing top 0 and bottom 600
  // likewise puts y = 0 at 1, which turns y-down screen coordinates over.
  out->m[3][0] = (left + right) / (left - right);
  out->m[3][1] = (top + bottom) / (bottom - top);
  out->m[3][2] = zNear / (zNear - zFar);
  return out;
}

Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Matrix* m) {
  // The result keeps its w undivided, so after a perspective matrix the caller must divide by it.
  const Vec4 r{v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0],
               v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1],
               v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2],
               v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3]};
  *out = r;
  return out;
}

}  // namespace platform
