#pragma once
// Vectors and 4 x 4 matrices as the D3DX helpers define them: row vectors multiplied on the left
// (v' = v M), left-handed coordinates, angles in radians. Each function writes its result through
// the out pointer and returns it.
namespace platform {

struct Vec2 {
  float x = 0, y = 0;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix {
  float m[4][4] = {};  // m[row][column]; m[3][0..2] is the translation
};

Matrix* MatrixIdentity(Matrix* out);
// a then b: out = a b. out may be a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixScaling(Matrix* out, float x, float y, float z);
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
Matrix* MatrixLookAtLH(Matrix* out, const Vec3* eye, const Vec3* at, const Vec3* up);
// Field of view in y, aspect = width / height; depth 0 at zNear, 1 at zFar.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zNear, float zFar);
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zNear, float zFar);
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float left, float right, float bottom, float top, float zNear, float zFar);
// (x, y, z, 1) M.
Vec4* Vec3Transform(Vec4* out, const Vec3* v, const Matrix* m);

}  // namespace platform
