#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Draws anti-aliased flat shapes into one square cell of an RGBA picture. Shapes are signed distance functions
// in design units (a cell is 128 x 128 of them, y down); the pixel coverage comes from the distance.
class IconPainter {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Rgba {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };
    // Negative inside, positive outside, in design units.
    using Shape = std::function<float(Point)>;

    static constexpr float Design = 128.0f;

    IconPainter(std::vector<uint8_t>& rgba, int pictureWidth, int cellX, int cellY, int cellSize);

    // Draws the rest of the icon scaled by s about the cell centre and moved by (dx, dy), until Pop.
    void Push(float s, float dx, float dy);
    void Pop();

    void Fill(const Shape& shape, Rgba color);
    // Removes what lies under the shape (for holes cut into drawn parts).
    void Erase(const Shape& shape);
    // A soft disc: full alpha at the centre, fading to nothing at the radius.
    void Glow(Point centre, float radius, Rgba color);

    // Shapes.
    static Shape Circle(Point c, float r);
    static Shape Ring(Point c, float r, float width);
    // A part of a ring from angle a0 to a1 (degrees, clockwise from the right, y down), with round ends.
    static Shape Arc(Point c, float r, float width, float a0, float a1);
    static Shape Capsule(Point a, Point b, float width);
    static Shape RoundedBox(Point c, float halfWidth, float halfHeight, float radius);
    static Shape Polygon(std::vector<Point> points);
    static Shape Star(Point c, float outer, float inner, int points, float rotationDegrees = -90.0f);
    static Shape Union(Shape a, Shape b);
    static Shape Subtract(Shape a, Shape b);
    static Shape Intersect(Shape a, Shape b);

private:
    struct Transform {
        float s = 1.0f;
        float dx = 0.0f;
        float dy = 0.0f;
    };
    void Blend(int px, int py, Rgba color, float coverage);
    // The design point at a pixel centre under the current transform, and design units per pixel.
    Point ToDesign(int px, int py) const;
    float UnitsPerPixel() const;

    std::vector<uint8_t>& rgba_;
    int width_;
    int cellX_;
    int cellY_;
    int cellSize_;
    std::vector<Transform> stack_;
};
