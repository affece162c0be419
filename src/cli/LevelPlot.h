// A level seen from above, drawn to a PNG for whoever lays levels out: the pipes of both rows, the
// ropes in their colours, every track piece by kind (with a legend), and the path a ride took.
//
// The level's long axis runs from the runner's start towards the pipe end farthest from it. The
// plot cuts that axis into strips of kStripLength world units and draws them one below the other,
// each left to right, like lines of text: a long level stays readable at a fixed width. Within a
// strip the left row is above the right row, as a rider heading right across the page sees it.
// Heights are not shown.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

class Map;
class PlotCanvas;

class LevelPlot {
public:
    /// Pixels across, unless WritePng is told otherwise.
    static constexpr int kWidth = 800;
    /// World units of the long axis that one strip shows.
    static constexpr float kStripLength = 100.0f;

    /// What the plot shows of the live map: its pipes, their ropes as they are now (a rope switched
    /// off is left out), and its track pieces.
    static LevelPlot FromMap(const Map& map);

    /// The first line of the plot.
    void SetTitle(std::string title) { m_title = std::move(title); }
    /// The runner's path, world positions in order; its last point is marked as where the ride ended.
    void SetPath(std::vector<glm::vec3> path) { m_path = std::move(path); }

    /// The size in pixels of the plot at this width.
    glm::ivec2 Size(int width = kWidth) const;
    /// Draws the plot and writes it as a PNG file; false, with *error set, when it cannot be written.
    bool WritePng(const std::filesystem::path& file, std::string* error, int width = kWidth) const;

    /// Numbers of what was gathered, for messages.
    int PipeCount() const { return static_cast<int>(m_pipes.size()); }
    int RopeCount() const { return static_cast<int>(m_ropes.size()); }
    int PieceCount() const { return static_cast<int>(m_pieces.size()); }

private:
    enum class Kind { Door, Gear, Decor, Train, Diamond, SpeedZone, Spring, Tube };
    struct PipeLine {
        bool right = true;
        int index = 0;
        std::vector<glm::vec3> points;
    };
    struct RopeMark {
        glm::vec3 at{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        int color = 0;
    };
    struct PieceMark {
        Kind kind = Kind::Gear;
        glm::vec3 at{0.0f};
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
        int color = -1;               ///< doors
        std::vector<glm::vec3> line;  ///< a train's track, a tube's path
        glm::vec3 target{0.0f};       ///< a spring's landing
        bool hasTarget = false;
    };
    /// The plot's frame: world positions to (along the long axis, to the right of it).
    struct Frame {
        glm::vec3 origin{0.0f};
        glm::vec3 along{0.0f, 0.0f, 1.0f};
        glm::vec3 right{1.0f, 0.0f, 0.0f};
        float minAlong = 0.0f, maxAlong = 1.0f;
        glm::vec2 Map(glm::vec3 world) const;
    };
    struct Strip {
        float start = 0.0f;  // along the long axis, world units
        float minSide = 0.0f, maxSide = 0.0f;
        int top = 0;  // pixels: the strip's top edge (its label stands above)
        int height = 0;
    };
    struct Layout {
        float scale = 1.0f;  // pixels per world unit
        std::vector<Strip> strips;
        int legendTop = 0;
        glm::ivec2 size{0, 0};
    };

    std::string m_title;
    std::vector<PipeLine> m_pipes;
    std::vector<RopeMark> m_ropes;
    std::vector<PieceMark> m_pieces;
    std::vector<glm::vec3> m_path;

    Frame MakeFrame() const;
    Layout MakeLayout(const Frame& frame, int width) const;
    void Draw(PlotCanvas& canvas, const Frame& frame, const Layout& layout) const;
    void DrawStrip(PlotCanvas& canvas, const Frame& frame, const Layout& layout, const Strip& strip) const;
    /// Calls visit(world position) for every point the plot draws, but the scenery's.
    template <typename Visit>
    void EachPoint(Visit&& visit) const;
    void DrawLegend(PlotCanvas& canvas, const Layout& layout) const;
    /// One piece's mark at a canvas point, turned to face `forward` (a unit vector on the canvas),
    /// sized by `unit` pixels per world unit; `color` is a door's colour number.
    static void DrawGlyph(PlotCanvas& canvas, Kind kind, glm::vec2 at, glm::vec2 forward, float unit,
                          int color);
};
