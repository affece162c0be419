// A path module that builds a tube around its input's spline, in pieces: each piece is a child object
// of this module's object carrying a MeshHolder, so each can be drawn, culled and animated alone.
//
// Piece i covers the stretch from i * pieceLength to (i + 1) * pieceLength along the spline (world
// units), the last one ending at the spline's end; together they cover the whole spline and meet
// without gaps (neighbours share their boundary ring). Along a piece, rings of `sides` vertices stand
// at most ringSpacing apart, each ring radius away from the spline around its direction, turned with
// the spline's up. Normals point outwards and triangles face outwards. Texture u runs once around the
// tube (0..1, the seam where the spline's right side is); v is the distance along the spline divided
// by the tube's circumference, so the texture keeps its proportions.
//
// Vertices are in the piece's local space; a piece sits at the module's object with no offset of its
// own, and draws through a ModelRenderer of its own that shows the module's material (content:
// "material", a Material resource path; "" for none). Bad settings are reported to the log and build
// nothing: radius, pieceLength or ringSpacing not greater than 0, sides outside 3..kMaxSides.
#pragma once

#include <string>

#include "engine/spline/PathModule.h"

namespace engine {

class TubeMesh final : public PathModule {
public:
    static constexpr int kMaxSides = 256;
    static constexpr int kMaxPieces = 1024;
    static constexpr int kMaxRingsPerPiece = 1024;

    TubeMesh() = default;

    /// World units from the spline to the tube's surface.
    float Radius() const { return m_radius; }
    void SetRadius(float radius);
    /// Vertices around each ring (3..kMaxSides).
    int Sides() const { return m_sides; }
    void SetSides(int sides);
    /// World units of spline per piece.
    float PieceLength() const { return m_pieceLength; }
    void SetPieceLength(float length);
    /// Largest distance in world units between neighbouring rings.
    float RingSpacing() const { return m_ringSpacing; }
    void SetRingSpacing(float spacing);
    /// Resource path of the material the pieces show; "" for none.
    const std::string& MaterialPath() const { return m_material; }
    void SetMaterialPath(std::string path);

    void VisitFields(FieldVisitor& v) override;

protected:
    void Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) override;

private:
    float m_radius = 0.5f;
    int m_sides = 12;
    float m_pieceLength = 10.0f;
    float m_ringSpacing = 0.5f;
    std::string m_material;
};

}  // namespace engine
