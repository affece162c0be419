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
//
// Merged (content: "merged", default false) puts all pieces, each laid out as above, into one mesh on
// a single child object named "tube": one draw for the whole tube instead of one a piece, for a tube
// that is never culled or animated piece by piece.
#pragma once

#include <string>

#include "engine/spline/PathModule.h"

namespace engine {

struct Mesh;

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
    /// Whether the pieces are built as one mesh on one object (see the header comment).
    bool Merged() const { return m_merged; }
    void SetMerged(bool merged);
    /// Resource path of the material the pieces show; "" for none.
    const std::string& MaterialPath() const { return m_material; }
    void SetMaterialPath(std::string path);

    void VisitFields(FieldVisitor& v) override;

protected:
    void Build(const Spline& spline, std::vector<Ref<GameObject>>& keep) override;

private:
    /// Appends the rings and triangles of the piece from `start` to `end` (world units along spline).
    void AddPiece(const Spline& spline, float start, float end, Mesh& mesh) const;

    float m_radius = 0.5f;
    int m_sides = 12;
    float m_pieceLength = 10.0f;
    float m_ringSpacing = 0.5f;
    std::string m_material;
    bool m_merged = false;
};

}  // namespace engine
