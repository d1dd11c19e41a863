// The D3DX matrix helpers against their documented formulas (row vectors, left-handed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Matrix.h"

namespace {

using namespace platform;

Vec4 Apply(const Matrix& m, float x, float y, float z) {
  const Vec3 v{x, y, z};
  Vec4 out;
  Vec3Transform(&out, &v, &m);
  return out;
}

void ExpectNear(const Vec4& v, float x, float y, float z, float w) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
  EXPECT_NEAR(v.w, w, 1e-4f);
}

TEST(GfxMatrixTest, RotationsTurnAsD3DXDoes) {
  const float quarter = 3.14159265f / 2;
  Matrix m;
  ExpectNear(Apply(*MatrixRotationZ(&m, quarter), 1, 0, 0), 0, 1, 0, 1);  // x to y
  ExpectNear(Apply(*MatrixRotationX(&m, quarter), 0, 1, 0), 0, 0, 1, 1);  // y to z
  ExpectNear(Apply(*MatrixRotationY(&m, quarter), 0, 0, 1), 1, 0, 0, 1);  // z to x
  ExpectNear(Apply(*MatrixTranslation(&m, 3, -2, 0.1f), 1, 1, 1), 4, -1, 1.1f, 1);
  ExpectNear(Apply(*MatrixScaling(&m, 2, 3, 4), 1, 1, 1), 2, 3, 4, 1);
}

TEST(GfxMatrixTest, MultiplyAppliesTheLeftMatrixFirst) {
  Matrix rotate, move, both;
  MatrixRotationZ(&rotate, 3.14159265f / 2);
  MatrixTranslation(&move, 10, 0, 0);
  MatrixMultiply(&both, &rotate, &move);
  ExpectNear(Apply(both, 1, 0, 0), 10, 1, 0, 1);
  MatrixMultiply(&both, &move, &rotate);
  ExpectNear(Apply(both, 1, 0, 0), 0, 11, 0, 1);
  Matrix identity;
  MatrixIdentity(&identity);
  MatrixMultiply(&rotate, &rotate, &identity);  // out may alias an input
  ExpectNear(Apply(rotate, 1, 0, 0), 0, 1, 0, 1);
}

TEST(GfxMatrixTest, CameraAndProjections) {
  // The application's camera: eye (0, 0, -5) looking at the origin.
  Matrix view;
  const Vec3 eye{0, 0, -5}, at{0, 0, 0}, up{0, 1, 0};
  MatrixLookAtLH(&view, &eye, &at, &up);
  ExpectNear(Apply(view, 0, 0, 0), 0, 0, 5, 1);
  ExpectNear(Apply(view, 1, 2, 0), 1, 2, 5, 1);

  // Field of view pi/2, aspect 1, near 0.1, far 4000: depth 0 at near, 1 at far.
  Matrix projection;
  MatrixPerspectiveFovLH(&projection, 3.14159265f / 2, 1.0f, 0.1f, 4000.0f);
  const Vec4 nearPoint = Apply(projection, 0, 0, 0.1f), farPoint = Apply(projection, 0, 0, 4000);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, 0, 1e-5f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5f);
  const Vec4 edge = Apply(projection, 1, 1, 1);
  EXPECT_NEAR(edge.x / edge.w, 1, 1e-5f);  // tan(pi/4) = 1

  // Orthographic 800 x 600, depth -3000 to 3000.
  Matrix ortho;
  MatrixOrthoLH(&ortho, 800, 600, -3000, 3000);
  ExpectNear(Apply(ortho, 400, -300, -3000), 1, -1, 0, 1);
  ExpectNear(Apply(ortho, 0, 0, 3000), 0, 0, 1, 1);
  Matrix offCentre;
  MatrixOrthoOffCenterLH(&offCentre, 0, 800, 600, 0, 0, 1);
  ExpectNear(Apply(offCentre, 0, 0, 0), -1, 1, 0, 1);
  ExpectNear(Apply(offCentre, 800, 600, 1), 1, -1, 1, 1);
}

}  // namespace
