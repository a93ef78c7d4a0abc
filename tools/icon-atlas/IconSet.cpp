/*
 * Builds the list of named icons, each with a function that paints it through an IconPainter and a
 * border for pictures that stretch. Helpers draw motifs such as coins, gems and skulls in the
 * painter's 128 x 128 design units with y down, and AllIcons combines them in the functions it
 * registers. Nothing is painted while the list is built; that happens when a caller runs an
 * entry's function. Within an icon the order of the fills is the layering, as later shapes lie
 * over earlier ones. Each Push needs its Pop, or the shapes that follow stay scaled and moved.
 */
#include "IconSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

namespace {

using P = IconPainter;
using Point = IconPainter::Point;
using Rgba = IconPainter::Rgba;

// One palette for the whole set: flat colours, a darker tone for depth, white for highlights.
constexpr Rgba White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Rgba Ink{0.16f, 0.18f, 0.26f, 1.0f};
constexpr Rgba Gold{0.98f, 0.74f, 0.18f, 1.0f};
constexpr Rgba GoldDark{0.85f, 0.55f, 0.08f, 1.0f};
constexpr Rgba GoldLight{1.0f, 0.88f, 0.45f, 1.0f};
constexpr Rgba Violet{0.56f, 0.38f, 0.95f, 1.0f};
constexpr Rgba VioletDark{0.38f, 0.22f, 0.78f, 1.0f};
constexpr Rgba Cyan{0.35f, 0.85f, 0.98f, 1.0f};
constexpr Rgba Green{0.30f, 0.82f, 0.45f, 1.0f};
constexpr Rgba Red{0.95f, 0.36f, 0.30f, 1.0f};
constexpr Rgba Orange{1.0f, 0.55f, 0.20f, 1.0f};
constexpr Rgba Blue{0.32f, 0.55f, 0.98f, 1.0f};
constexpr Rgba Teal{0.20f, 0.62f, 0.62f, 1.0f};
constexpr Rgba Grey{0.62f, 0.66f, 0.74f, 1.0f};
constexpr Rgba PaleBlue{0.70f, 0.88f, 1.0f, 1.0f};

// Half of IconPainter::Design on both axes. Push scales about the same point, so motifs drawn
// around it stay in place when they shrink.
constexpr Point Centre{64.0f, 64.0f};

// Works on its own copy, so the palette constant keeps its value. The alpha is replaced, not
// multiplied.
Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

// Draws a coin of any size, with its parts given as shares of r, so a small coin is an exact
// reduction of a large one.
void Coin(P& p, Point c, float r) {
    p.Fill(P::Circle(c, r), GoldDark);
    // Smaller and moved up by the same 8%, so the upper edges meet and a dark crescent remains
    // below. With r = 50 the face has radius 46 and sits 4 higher: it ends 42 below the centre,
    // which leaves 8 of the dark disc.
    p.Fill(P::Circle({c.x, c.y - r * 0.08f}, r * 0.92f), Gold);
    p.Fill(P::Ring({c.x, c.y - r * 0.08f}, r * 0.66f, r * 0.12f), GoldDark);
    // The diamond is centred on the raised face, not on c: from -0.42 r to +0.26 r its middle is
    // at -0.08 r.
    p.Fill(P::Polygon({{c.x, c.y - r * 0.42f},
                       {c.x + r * 0.3f, c.y - r * 0.08f},
                       {c.x, c.y + r * 0.26f},
                       {c.x - r * 0.3f, c.y - r * 0.08f}}),
           GoldLight);
}

// Draws a hexagonal gem that fills most of the cell. Without facets it is a flat silhouette in the
// light colour, and dark is not used.
void Gem(P& p, Rgba light, Rgba dark, bool faceted) {
    const std::vector<Point> hexagon{{64, 12}, {109, 38}, {109, 90}, {64, 116}, {19, 90}, {19, 38}};
    // With facets the dark base is left showing at the lower left, as the facets below cover the
    // top and the lower right.
    p.Fill(P::Polygon(hexagon), faceted ? dark : light);
    if (faceted) {
        p.Fill(P::Polygon({{64, 12}, {109, 38}, {64, 64}, {19, 38}}), light);
        // Part of the dark base shows through this facet, which gives a middle tone without a
        // third colour.
        p.Fill(P::Polygon({{64, 64}, {109, 38}, {109, 90}, {64, 116}}), WithAlpha(light, 0.55f));
        p.Fill(P::Polygon({{44, 34}, {56, 27}, {50, 44}}), WithAlpha(White, 0.8f));
    }
}

// A ">" from x to x + width, around the cell's middle height. Both strokes form one shape, so
// their joint is blended once and shows no seam in a translucent colour.
void Chevron(P& p, float x, float width, Rgba color) {
    p.Fill(P::Union(P::Capsule({x, 36}, {x + width, 64}, 14), P::Capsule({x + width, 64}, {x, 92}, 14)), color);
}

// An upward arrow measured down from its tip. Width is half the width of the head and also its
// height, so length has to be larger for a shaft to show. With tip (64, 8), length 60 and width 34
// the head spans x 30 to 98 down to y 42, and the shaft, 27.2 wide, ends at y 68.
void Arrow(P& p, Point tip, float length, float width, Rgba color) {
    p.Fill(P::Polygon({{tip.x, tip.y},
                       {tip.x + width, tip.y + width},
                       {tip.x + width * 0.4f, tip.y + width},
                       {tip.x + width * 0.4f, tip.y + length},
                       {tip.x - width * 0.4f, tip.y + length},
                       {tip.x - width * 0.4f, tip.y + width},
                       {tip.x - width, tip.y + width}}),
           color);
}

// The hands grow with r but the strokes keep their widths, so a small clock stays readable: the
// long hand is 32.4 at r = 54 and 15.6 at r = 26, both 8 thick.
void ClockFace(P& p, Point c, float r, Rgba rim) {
    p.Fill(P::Circle(c, r), White);
    p.Fill(P::Ring(c, r - 4, 8), rim);
    p.Fill(P::Capsule(c, {c.x, c.y - r * 0.6f}, 8), Ink);
    p.Fill(P::Capsule(c, {c.x + r * 0.45f, c.y + r * 0.1f}, 8), Ink);
    p.Fill(P::Circle(c, 6), rim);
}

// Drawn at a fixed place and size that fill the cell; icons that want it smaller or elsewhere wrap
// the call in Push and Pop.
void Bolt(P& p, Rgba color) {
    p.Fill(P::Polygon({{74, 8}, {30, 72}, {60, 72}, {50, 120}, {98, 52}, {68, 52}}), color);
}

void Magnet(P& p) {
    // With y down, 0 to 180 degrees is the lower half of the ring, which makes the bend of a U.
    // Its ends lie at x 34 and 94, where the arms stand.
    const P::Shape arc = P::Arc({64, 64}, 30, 22, 0, 180);
    // The arms reach down to y 66, past the arc's ends at y 64, so the red shape has no gap.
    const P::Shape arms = P::Union(P::RoundedBox({34, 42}, 11, 24, 2), P::RoundedBox({94, 42}, 11, 24, 2));
    p.Fill(P::Union(arc, arms), Red);
    // The white tips are painted over the upper ends of the arms and have the same width, so they
    // look like caps.
    p.Fill(P::Union(P::RoundedBox({34, 22}, 11, 8, 2), P::RoundedBox({94, 22}, 11, 8, 2)), White);
}

void Skull(P& p) {
    // The jaw box starts at y 76, inside the cranium's circle that reaches down to 96, so the two
    // merge into one outline.
    p.Fill(P::Union(P::Circle({64, 56}, 40), P::RoundedBox({64, 94}, 24, 18, 6)), White);
    p.Fill(P::Circle({48, 58}, 11), Ink);
    p.Fill(P::Circle({80, 58}, 11), Ink);
    p.Fill(P::Polygon({{64, 72}, {71, 84}, {57, 84}}), Ink);
    for (const float x : {52.0f, 64.0f, 76.0f}) {
        p.Fill(P::Capsule({x, 98}, {x, 110}, 5), Ink);
    }
}

void Ghost(P& p) {
    P::Shape body = P::Union(P::Circle({64, 52}, 38), P::RoundedBox({64, 84}, 38, 30, 2));
    // The box ends at y 114 and the circles start at y 106, so three scallops are cut into the
    // hem. They are taken out of the shape before it is filled; Erase would also remove what was
    // painted below.
    for (const float x : {39.0f, 64.0f, 89.0f}) {
        body = P::Subtract(body, P::Circle({x, 116}, 10));
    }
    p.Fill(body, PaleBlue);
    p.Fill(P::Circle({50, 54}, 8), Ink);
    p.Fill(P::Circle({78, 54}, 8), Ink);
}

// The glow goes down first, then the rays, and the opaque white core last to hide the middle of
// both.
void SparkBall(P& p, Rgba core) {
    p.Glow(Centre, 62, WithAlpha(core, 0.7f));
    p.Fill(P::Star(Centre, 54, 24, 8, -90), WithAlpha(core, 0.9f));
    p.Fill(P::Circle(Centre, 24), White);
}

void Flame(P& p, Rgba color) {
    // The triangle's base at y 70 reaches 33 to each side, close to the circle's half width there
    // of about 32.5, so the sides run into the round part without a step. The white inner flame is
    // built the same way.
    p.Fill(P::Union(P::Circle({64, 80}, 34), P::Polygon({{64, 8}, {97, 70}, {31, 70}})), color);
    p.Fill(P::Union(P::Circle({64, 88}, 16), P::Polygon({{64, 50}, {79, 84}, {49, 84}})), White);
}

// The white disc sets the mark off from whatever picture lies below it. Size is the disc's radius:
// at 22 the arms reach 12.1 from the centre.
void Plus(P& p, Point c, float size, Rgba color) {
    p.Fill(P::Circle(c, size), White);
    p.Fill(P::Union(P::Capsule({c.x - size * 0.55f, c.y}, {c.x + size * 0.55f, c.y}, size * 0.35f),
                    P::Capsule({c.x, c.y - size * 0.55f}, {c.x, c.y + size * 0.55f}, size * 0.35f)),
           color);
}

// Same disc and stroke as Plus, so the two marks match in size where icons use them side by side.
void Minus(P& p, Point c, float size, Rgba color) {
    p.Fill(P::Circle(c, size), White);
    p.Fill(P::Capsule({c.x - size * 0.55f, c.y}, {c.x + size * 0.55f, c.y}, size * 0.35f), color);
}

void Crosshair(P& p, Rgba color) {
    p.Fill(P::Ring(Centre, 38, 10), color);
    // The first entry has to spell out its pair type, since the loop takes the element type from
    // it; the other entries are plain braces.
    for (const auto& [a, b] : {std::pair<Point, Point>{{64, 10}, {64, 36}},
                               {{64, 92}, {64, 118}},
                               {{10, 64}, {36, 64}},
                               {{92, 64}, {118, 64}}}) {
        p.Fill(P::Capsule(a, b, 10), color);
    }
    p.Fill(P::Circle(Centre, 8), color);
}

void Gift(P& p, Rgba box, Rgba ribbon) {
    p.Fill(P::RoundedBox({64, 84}, 40, 32, 6), box);
    // The lid is 8 wider than the box on each side and overlaps it from y 52 to 58, so no gap
    // shows between them.
    p.Fill(P::RoundedBox({64, 46}, 48, 12, 5), box);
    p.Fill(P::Union(P::RoundedBox({64, 76}, 8, 48, 2), P::RoundedBox({64, 46}, 48, 4, 2)), ribbon);
    p.Fill(P::Union(P::Ring({48, 24}, 11, 7), P::Ring({80, 24}, 11, 7)), ribbon);
}

// Draws the lock in full-cell coordinates and lets Push place it. Push moves by an offset from the
// cell centre, hence c - 64: for c = (88, 88) and s = 0.5 the lock is halved and moved by (24,
// 24).
void Padlock(P& p, Point c, float s, Rgba body) {
    p.Push(s, c.x - 64, c.y - 64);
    // From 180 to 360 degrees is the upper half of the ring with y down, so this is the bow of the
    // shackle. Its ends at x 40 and 88 are carried on by the straight legs below.
    p.Fill(P::Arc({64, 52}, 24, 12, 180, 360), Grey);
    p.Fill(P::Union(P::Capsule({40, 52}, {40, 64}, 12), P::Capsule({88, 52}, {88, 64}, 12)), Grey);
    // Painted after the shackle, as the body from y 54 on has to hide the lower ends of the legs.
    p.Fill(P::RoundedBox({64, 84}, 38, 30, 8), body);
    p.Fill(P::Union(P::Circle({64, 78}, 8), P::Capsule({64, 78}, {64, 96}, 7)), Ink);
    p.Pop();
}

void Dice(P& p) {
    p.Fill(P::RoundedBox(Centre, 46, 46, 14), White);
    for (const Point pip : std::vector<Point>{{42, 42}, {86, 42}, {64, 64}, {42, 86}, {86, 86}}) {
        p.Fill(P::Circle(pip, 8), Violet);
    }
}

// Draws an icon with a mark in its lower right corner. The icon shrinks to 82% and moves 8 up and
// left, so its right edge goes from 128 to 64 + 52.48 - 8 = 108.48. The badge is drawn after Pop,
// so its coordinates are those of the full cell.
void Badge(P& p, const std::function<void(P&)>& icon, const std::function<void(P&)>& badge) {
    p.Push(0.82f, -8, -8);
    icon(p);
    p.Pop();
    badge(p);
}

// A small video badge in the lower right corner: the reward comes with a short video.
void VideoBadge(P& p) {
    // Covers x 74 to 126 and y 83 to 121 of the full cell, so callers draw it last and after their
    // Pop.
    p.Fill(P::RoundedBox({100, 102}, 26, 19, 6), White);
    p.Fill(P::RoundedBox({100, 102}, 21, 14, 4), Blue);
    p.Fill(P::Polygon({{94, 93}, {109, 102}, {94, 111}}), White);
}

// A spark as a theme's field sprite shows its smallest level: a white outline, pointing up.
void FieldSpark(P& p, const std::vector<Point>& outline) {
    // The shapes go from the widest to the smallest. The core's radius of 14 leaves room for the
    // merge-level notches, which are set at radius 22.
    p.Glow(Centre, 60, WithAlpha(White, 0.35f));
    p.Fill(P::Polygon(outline), White);
    p.Fill(P::Circle(Centre, 14), WithAlpha(PaleBlue, 0.9f));
}

// A trail theme's preview picture: a spark flying up along one of three curves (variant 1 to 3), the trail
// behind it drawn in the theme's way, fading and narrowing toward its start.
void TrailPreview(P& p, const std::string& theme, int variant) {
    // Sideways bulge of the curve: variant 1 is straight, 2 bends to the right and 3, like any
    // other number, to the left.
    const float bend = variant == 1 ? 0.0f : (variant == 2 ? 26.0f : -26.0f);
    // The sine is zero at both ends, so the three variants share the tail (54, 116) and the head
    // (64, 32) and differ in between. Halfway, variant 2 is at 64 + 26 - 5 = 85, y 74.
    const auto at = [bend](float t) {
        // t = 0 at the tail (bottom), 1 at the head (top).
        return Point{64.0f + bend * std::sin(std::numbers::pi_v<float> * t) - 10.0f * (1.0f - t), 116.0f - 84.0f * t};
    };
    // Alpha rises toward the head. The fire theme also changes its colour on the way: t = 0.5
    // gives orange at 0.25 + 0.375 = 0.625.
    const auto colour = [&theme](float t) {
        if (theme == "fire") {
            return WithAlpha(t > 0.6f ? GoldLight : (t > 0.3f ? Orange : Red), 0.25f + 0.75f * t);
        }
        return WithAlpha(theme == "dots" ? Cyan : White, 0.2f + 0.8f * t);
    };
    // The curve is drawn as 14 short straight pieces. The last one has t1 = 1, so the trail ends
    // exactly under the spark.
    constexpr int Steps = 14;
    for (int i = 0; i < Steps; ++i) {
        const float t0 = static_cast<float>(i) / Steps;
        const float t1 = static_cast<float>(i + 1) / Steps;
        // Grows from about 3.8 on the first piece to 14 on the last.
        const float width = 3.0f + 11.0f * t1;
        if (theme == "dots") {
            // Skipping the odd steps leaves gaps between the dots, seven of them in all.
            if (i % 2 == 0) {
                p.Fill(P::Circle(at(t1), 2.5f + 5.0f * t1), colour(t1));
            }
        } else if (theme == "twoTrails") {
            // Two strokes of half the width, one on each side of the curve, that spread from about
            // 4.6 to 12 units toward the head. Both ends of a piece use the same offset, so it
            // runs parallel to the curve.
            for (const float side : {-1.0f, 1.0f}) {
                const Point a = at(t0);
                const Point b = at(t1);
                const float off = side * (4.0f + 8.0f * t1);
                p.Fill(P::Capsule({a.x + off, a.y}, {b.x + off, b.y}, 0.5f * width), colour(t1));
            }
        } else {
            // The default theme and any unknown name end up here, as one solid trail.
            p.Fill(P::Capsule(at(t0), at(t1), width), colour(t1));
        }
    }
    // The spark is painted last, so it hides the blunt end of the trail.
    p.Fill(P::Circle(at(1.0f), 15), White);
    p.Fill(P::Circle(at(1.0f), 7), WithAlpha(PaleBlue, 0.9f));
}

// Without rings the disc has radius 62; with rings it shrinks to 50, so that the first ring at
// radius 57 stands clear of it.
void Circle(P& p, int rings) {
    p.Fill(P::Circle(Centre, rings == 0 ? 62 : 50), White);
    for (int i = 0; i < rings; ++i) {
        p.Fill(P::Ring(Centre, 57.0f - 7.0f * static_cast<float>(i) + (i == 0 ? 0.0f : -3.0f), 3.5f), White);
    }
}

} // namespace

// Entries come in the order of the add calls. The functions outlive this call, so the registered
// lambdas capture what they need by value.
std::vector<IconDefinition> AllIcons() {
    std::vector<IconDefinition> icons;
    // Appends one entry and does not look for a name already in use. Border stays 0 except for the
    // two pictures that are made to stretch.
    auto add = [&icons](std::string name, std::function<void(P&)> draw, int border = 0) {
        icons.push_back({std::move(name), std::move(draw), border});
    };

    // Currencies and inline text sprites.
    add("credits", [](P& p) { Coin(p, Centre, 52); });
    add("credits_small", [](P& p) {
        Coin(p, {46, 80}, 30);
        Coin(p, {84, 80}, 30);
        Coin(p, {64, 46}, 30);
    });
    add("prism", [](P& p) { Gem(p, Cyan, Violet, true); });
    // Not faceted, so only the first colour is painted.
    add("prism_flat", [](P& p) { Gem(p, Violet, Violet, false); });
    add("prism_effect", [](P& p) {
        p.Glow(Centre, 64, WithAlpha(Cyan, 0.8f));
        // The glow is drawn before the Push and the stars after the Pop, so only the gem shrinks
        // and leaves them room.
        p.Push(0.78f, 0, 0);
        Gem(p, Cyan, Violet, true);
        p.Pop();
        p.Fill(P::Star({104, 22}, 16, 5, 4), White);
        p.Fill(P::Star({22, 104}, 12, 4, 4), White);
    });
    add("premium_ticket", [](P& p) {
        P::Shape ticket = P::RoundedBox(Centre, 56, 36, 8);
        // The circles are centred on the ticket's left and right edges at x 8 and 120, so each
        // cuts a half-round notch of radius 12.
        ticket = P::Subtract(ticket, P::Circle({8, 64}, 12));
        ticket = P::Subtract(ticket, P::Circle({120, 64}, 12));
        p.Fill(ticket, Orange);
        p.Fill(P::Star(Centre, 24, 10, 5), GoldLight);
    });
    add("skill_glow", [](P& p) {
        p.Glow(Centre, 62, WithAlpha(GoldLight, 0.8f));
        p.Fill(P::Star(Centre, 56, 14, 4, -90), White);
    });
    add("checkmark", [](P& p) {
        p.Fill(P::Union(P::Capsule({24, 66}, {52, 94}, 18), P::Capsule({52, 94}, {104, 34}, 18)), Green);
    });
    add("soulspark", [](P& p) { Flame(p, PaleBlue); });

    // Boost icons.
    add("auto_collect", [](P& p) { Magnet(p); });
    add("damage", [](P& p) { Bolt(p, Gold); });
    add("speed_min", [](P& p) { Chevron(p, 48, 28, Green); });
    add("speed_max", [](P& p) {
        Chevron(p, 22, 28, Green);
        Chevron(p, 52, 28, Green);
        Chevron(p, 82, 28, Green);
    });
    add("zzz", [](P& p) {
        // A Z whose corner is at (x, y) and whose side is s. The stroke is a share of s, so the
        // letters thin out as they get smaller: 38 gives 9.12 and 20 gives 4.8.
        auto z = [&p](float x, float y, float s) {
            p.Fill(P::Union(P::Union(P::Capsule({x, y}, {x + s, y}, s * 0.24f),
                                     P::Capsule({x + s, y}, {x, y + s}, s * 0.24f)),
                            P::Capsule({x, y + s}, {x + s, y + s}, s * 0.24f)),
                   PaleBlue);
        };
        z(18, 70, 38);
        z(62, 40, 28);
        z(94, 16, 20);
    });
    add("sudden_death", [](P& p) { Skull(p); });
    add("spark_drill", [](P& p) {
        p.Fill(P::Polygon({{64, 120}, {100, 30}, {28, 30}}), Grey);
        for (const float y : {48.0f, 72.0f, 96.0f}) {
            // Slanted bands wider than the drill, clipped to the same triangle as the body so that
            // they end at its edges. If the body's points change, these have to follow.
            p.Fill(
                P::Intersect(P::Capsule({20, y + 10}, {108, y - 10}, 8), P::Polygon({{64, 120}, {100, 30}, {28, 30}})),
                Ink);
        }
        p.Fill(P::RoundedBox({64, 20}, 30, 12, 4), Orange);
    });
    add("spark_core", [](P& p) { SparkBall(p, Orange); });
    add("ghost_color", [](P& p) { Ghost(p); });
    add("boost_time", [](P& p) {
        p.Fill(P::Union(P::RoundedBox({64, 14}, 38, 6, 3), P::RoundedBox({64, 114}, 38, 6, 3)), GoldDark);
        // One outline runs down both halves of the hourglass, narrowing to 8 units at y 64; the
        // sand is painted over it.
        p.Fill(P::Polygon({{32, 22}, {96, 22}, {68, 64}, {96, 106}, {32, 106}, {60, 64}}), PaleBlue);
        p.Fill(P::Polygon({{44, 32}, {84, 32}, {64, 58}}), Gold);
        p.Fill(P::Polygon({{64, 80}, {88, 102}, {40, 102}}), Gold);
    });
    add("target_time", [](P& p) { ClockFace(p, Centre, 54, Blue); });

    // Upgrade and price icons.
    add("levelup_price", [](P& p) {
        Coin(p, {48, 80}, 36);
        Arrow(p, {92, 16}, 84, 26, Green);
    });
    add("add_price", [](P& p) {
        Coin(p, {52, 72}, 42);
        Plus(p, {96, 34}, 24, Green);
    });
    add("action_merge", [](P& p) {
        p.Fill(P::Circle({24, 40}, 14), Cyan);
        p.Fill(P::Circle({24, 88}, 14), Cyan);
        p.Fill(P::Union(P::Capsule({40, 46}, {62, 58}, 8), P::Capsule({40, 82}, {62, 70}, 8)), White);
        p.Fill(P::Circle({92, 64}, 28), Violet);
    });
    add("action_time", [](P& p) {
        p.Fill(P::RoundedBox({64, 14}, 12, 8, 3), Ink);
        ClockFace(p, {64, 70}, 48, Orange);
    });
    add("action_levelup", [](P& p) {
        Arrow(p, {64, 8}, 60, 34, Green);
        Arrow(p, {64, 56}, 64, 34, Green);
    });
    add("nimbra-controls", [](P& p) {
        p.Fill(P::RoundedBox(Centre, 56, 48, 12), Teal);
        // Each pair holds the height of a slider and the x of its knob, which has to lie on the
        // track from 24 to 104.
        for (const auto& [y, knob] : {std::pair{40.0f, 44.0f}, {64.0f, 82.0f}, {88.0f, 58.0f}}) {
            p.Fill(P::Capsule({24, y}, {104, y}, 6), WithAlpha(White, 0.6f));
            p.Fill(P::Circle({knob, y}, 10), White);
        }
    });
    // The convenience controls' level-up modes: one level, up to the next skill unlock, as many as the money buys.
    add("levelup_mode_one", [](P& p) { Arrow(p, {64, 14}, 100, 40, Teal); });
    add("levelup_mode_next", [](P& p) {
        p.Fill(P::Capsule({24, 16}, {104, 16}, 9), Gold);
        Arrow(p, {64, 36}, 82, 36, Teal);
    });
    add("levelup_mode_max", [](P& p) {
        for (const float y : {14.0f, 54.0f}) {
            p.Fill(P::Union(P::Capsule({20, y + 44}, {64, y}, 13), P::Capsule({64, y}, {108, y + 44}, 13)), Gold);
        }
    });

    // Backgrounds behind upgrade and boost icons; white, as the rows tint them.
    add("circle", [](P& p) { Circle(p, 0); });
    add("circle_special", [](P& p) { Circle(p, 1); });
    add("circle_mega", [](P& p) { Circle(p, 2); });
    // Still yields an entry under this name, though its function paints nothing.
    add("transparent", [](P&) {});

    // Reward and event pictures.
    add("event_default", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Blue);
        p.Fill(P::Ring(Centre, 48, 6), WithAlpha(White, 0.7f));
        p.Fill(P::Star(Centre, 34, 14, 5), GoldLight);
    });
    // The live events: one badge each, and the home game's house.
    add("event_intro", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Teal);
        p.Fill(P::Ring(Centre, 48, 6), WithAlpha(White, 0.7f));
        p.Fill(P::Polygon({{64, 28}, {92, 92}, {36, 92}}), GoldLight);
    });
    add("event_early", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Orange);
        p.Fill(P::Ring(Centre, 48, 6), WithAlpha(White, 0.7f));
        p.Fill(P::Circle({64, 70}, 22), GoldLight);
        p.Fill(P::RoundedBox({64, 96}, 40, 6, 3), White);
    });
    add("event_lotsa", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Violet);
        p.Fill(P::Ring(Centre, 48, 6), WithAlpha(White, 0.7f));
        p.Fill(P::Union(P::RoundedBox({48, 48}, 14, 14, 3), P::RoundedBox({80, 48}, 14, 14, 3)), White);
        p.Fill(P::Union(P::RoundedBox({48, 80}, 14, 14, 3), P::RoundedBox({80, 80}, 14, 14, 3)), GoldLight);
    });
    add("event_mid2", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Red);
        p.Fill(P::Ring(Centre, 48, 6), WithAlpha(White, 0.7f));
        // Eight points in white; the disc painted next puts a hole in the badge's own red into the
        // middle.
        p.Fill(P::Star(Centre, 36, 12, 8), White);
        p.Fill(P::Circle(Centre, 10), Red);
    });
    add("event_home", [](P& p) {
        p.Fill(P::Circle(Centre, 56), Green);
        p.Fill(P::Polygon({{64, 30}, {100, 62}, {28, 62}}), White);
        // The walls start at y 60, two above the roof's lower edge, so no seam opens between them.
        // The door is in the colour of the disc and ends with the walls at y 100, which makes it
        // look like an opening.
        p.Fill(P::RoundedBox({64, 80}, 26, 20, 2), White);
        p.Fill(P::RoundedBox({64, 88}, 7, 12, 1), Green);
    });
    add("gift", [](P& p) { Gift(p, Violet, Gold); });
    add("gift_locked", [](P& p) {
        Gift(p, Grey, WithAlpha(White, 0.7f));
        // Half-size lock centred on (88, 88), painted last so that it lies over the greyed-out
        // gift.
        Padlock(p, {88, 88}, 0.5f, Gold);
    });
    // With the cell centre and scale 1 the lock's Push changes nothing.
    add("lock", [](P& p) { Padlock(p, Centre, 1.0f, Gold); });
    add("question", [](P& p) {
        p.Fill(P::Circle(Centre, 58), Blue);
        // The end angle may pass 360: the arc runs from the left over the top and the right side
        // and stops at 405, that is 45 degrees below the right, where the hook turns in.
        p.Fill(P::Arc({64, 48}, 20, 14, 180, 405), White);
        p.Fill(P::Capsule({64, 62}, {64, 76}, 14), White);
        p.Fill(P::Circle({64, 96}, 8), White);
    });
    // The options' action rows: share, language, number format, help, changelog, feedback and credits.
    add("options_share", [](P& p) {
        p.Fill(P::Circle(Centre, 58), Teal);
        p.Fill(P::Union(P::Capsule({42, 64}, {86, 38}, 8), P::Capsule({42, 64}, {86, 90}, 8)), White);
        p.Fill(P::Circle({42, 64}, 15), White);
        p.Fill(P::Circle({86, 38}, 15), White);
        p.Fill(P::Circle({86, 90}, 15), White);
    });
    add("options_language", [](P& p) {
        // A globe: its rim, the equator, the prime meridian and two curved meridians.
        p.Fill(P::Circle(Centre, 58), Blue);
        // Clips the curved meridians, whose full circles are far larger than the globe.
        const P::Shape inside = P::Circle(Centre, 44);
        p.Fill(P::Ring(Centre, 44, 7), White);
        p.Fill(P::Capsule({22, 64}, {106, 64}, 6), White);
        p.Fill(P::Capsule({64, 22}, {64, 106}, 6), White);
        // A circle of radius 70 around x 118 crosses the middle height at x 48 and meets the
        // globe's poles at y 20 almost exactly. The next line mirrors it, crossing at x 80.
        p.Fill(P::Intersect(P::Ring({118, 64}, 70, 6), inside), White);
        p.Fill(P::Intersect(P::Ring({10, 64}, 70, 6), inside), White);
    });
    add("options_number_format", [](P& p) {
        // The number sign: two slanted strokes crossed by two level ones.
        p.Fill(P::RoundedBox(Centre, 56, 56, 16), Violet);
        p.Fill(P::Union(P::Capsule({56, 30}, {46, 98}, 8), P::Capsule({84, 30}, {74, 98}, 8)), White);
        // The lower bar sits 2 units further left to go with the slant of the strokes.
        p.Fill(P::Union(P::Capsule({32, 52}, {98, 52}, 8), P::Capsule({30, 78}, {96, 78}, 8)), White);
    });
    add("options_help", [](P& p) {
        // A life ring, red with four white bands.
        const P::Shape ring = P::Ring(Centre, 40, 30);
        p.Fill(ring, Red);
        // Four bands, 90 degrees apart, starting on a diagonal. Each is a wedge 32 degrees wide,
        // cut down to the ring.
        for (const float a : {-45.0f, 45.0f, 135.0f, 225.0f}) {
            // A point 90 units out in the given direction. The line between a wedge's two outer
            // points is then about 86.5 from the centre, beyond the ring, so the wedge cuts
            // through its whole width.
            const auto at = [](float degrees) {
                const float r = degrees * std::numbers::pi_v<float> / 180.0f;
                return Point{64 + 90 * std::cos(r), 64 + 90 * std::sin(r)};
            };
            p.Fill(P::Intersect(ring, P::Polygon({Centre, at(a - 16.0f), at(a + 16.0f)})), White);
        }
    });
    add("options_changelog", [](P& p) {
        // A page of notes with a new star at its corner.
        p.Fill(P::RoundedBox({60, 66}, 44, 56, 10), Grey);
        p.Fill(P::RoundedBox({60, 66}, 38, 50, 7), White);
        for (const float y : {38.0f, 58.0f, 78.0f, 98.0f}) {
            // The last line, at y 98, stops at x 66 and not 82, like the end of a paragraph.
            p.Fill(P::Capsule({38, y}, {y < 90.0f ? 82.0f : 66.0f, y}, 5), Ink);
        }
        p.Fill(P::Star({98, 28}, 26, 11, 5), Orange);
    });
    add("options_feedback", [](P& p) {
        // A letter: the envelope and its flap.
        p.Fill(P::RoundedBox(Centre, 58, 42, 10), Blue);
        p.Fill(P::RoundedBox(Centre, 52, 36, 6), White);
        p.Fill(P::Union(P::Capsule({14, 30}, {64, 70}, 7), P::Capsule({64, 70}, {114, 30}, 7)), Blue);
    });
    add("options_about", [](P& p) {
        // The credits' medal.
        p.Fill(P::Polygon({{40, 70}, {28, 122}, {52, 110}, {64, 124}, {64, 76}}), Red);
        p.Fill(P::Polygon({{88, 70}, {100, 122}, {76, 110}, {64, 124}, {64, 76}}), Red);
        // Painted after the ribbons to cover their upper ends: the disc reaches down to y 96, and
        // the ribbon points at y 70 and 76 lie inside it.
        p.Fill(P::Circle({64, 52}, 44), GoldDark);
        p.Fill(P::Circle({64, 50}, 38), Gold);
        p.Fill(P::Star({64, 50}, 28, 12, 5), GoldLight);
    });
    add("safe", [](P& p) {
        p.Fill(P::RoundedBox(Centre, 54, 50, 10), Grey);
        p.Fill(P::RoundedBox(Centre, 44, 40, 6), Ink);
        p.Fill(P::Circle({64, 64}, 22), Grey);
        p.Fill(P::Capsule({64, 64}, {64, 48}, 6), Ink);
        // The feet start at y 112, two above the body's lower edge at 114, so they join it without
        // a gap.
        p.Fill(P::Union(P::RoundedBox({30, 118}, 10, 6, 2), P::RoundedBox({98, 118}, 10, 6, 2)), Grey);
    });
    add("theme_palette", [](P& p) {
        // The hole lies wholly inside the disc, about 5 units from its rim, so it looks like a
        // thumb hole and not like a bite. What is behind the icon shows through it.
        p.Fill(P::Subtract(P::Circle(Centre, 56), P::Circle({88, 92}, 14)), GoldLight);
        p.Fill(P::Circle({40, 48}, 10), Red);
        p.Fill(P::Circle({66, 34}, 10), Blue);
        p.Fill(P::Circle({92, 48}, 10), Green);
        p.Fill(P::Circle({38, 78}, 10), Violet);
    });
    add("ads_free", [](P& p) {
        p.Fill(P::RoundedBox(Centre, 54, 40, 10), Blue);
        p.Fill(P::Polygon({{52, 44}, {84, 64}, {52, 84}}), White);
        // The stroke comes last, because it has to cross out the video sign below it.
        p.Fill(P::Capsule({20, 108}, {108, 20}, 12), Red);
    });
    // The shop's pack and bundle icons: prism packs grow from one prism to a heap, the bundles show their content.
    const auto gemAt = [](P& p, float scale, float x, float y) {
        // x and y are offsets from the cell centre, not positions: -18 and 12 put the gem's middle
        // at (46, 76).
        p.Push(scale, x, y);
        Gem(p, Cyan, Violet, true);
        p.Pop();
    };
    // gemAt is copied into the function, since the local variable is gone by the time the icon is
    // painted. The other pack icons do the same.
    add("IapIconXS", [gemAt](P& p) { gemAt(p, 0.6f, 0, 8); });
    add("IapIconS", [gemAt](P& p) {
        gemAt(p, 0.5f, -18, 12);
        gemAt(p, 0.5f, 18, 12);
    });
    add("IapIconM", [gemAt](P& p) {
        gemAt(p, 0.45f, -24, 18);
        gemAt(p, 0.45f, 24, 18);
        // Drawn after the lower two, so the upper gem lies in front of them.
        gemAt(p, 0.5f, 0, -14);
    });
    add("IapIconL", [gemAt](P& p) {
        p.Glow(Centre, 60, WithAlpha(Cyan, 0.4f));
        gemAt(p, 0.42f, -30, 22);
        gemAt(p, 0.42f, 30, 22);
        gemAt(p, 0.42f, 0, 26);
        // The two upper gems are a little larger and painted last, which puts them at the front of
        // the heap.
        gemAt(p, 0.48f, -14, -14);
        gemAt(p, 0.48f, 16, -14);
    });
    add("IapIconXL", [gemAt](P& p) {
        p.Glow(Centre, 64, WithAlpha(Cyan, 0.55f));
        // The base is painted before the gems, so they seem to rest on it.
        p.Fill(P::RoundedBox({64, 100}, 54, 18, 8), GoldDark);
        gemAt(p, 0.42f, -32, 4);
        gemAt(p, 0.42f, 32, 4);
        gemAt(p, 0.42f, 0, 8);
        gemAt(p, 0.46f, -16, -26);
        gemAt(p, 0.46f, 16, -26);
    });
    add("IapIconHuge", [gemAt](P& p) {
        p.Glow(Centre, 64, WithAlpha(GoldLight, 0.6f));
        p.Fill(P::RoundedBox({64, 96}, 58, 26, 10), GoldDark);
        p.Fill(P::RoundedBox({64, 84}, 58, 8, 4), Gold);
        gemAt(p, 0.44f, -34, -4);
        gemAt(p, 0.44f, 34, -4);
        gemAt(p, 0.5f, 0, -10);
        gemAt(p, 0.4f, -18, -36);
        gemAt(p, 0.4f, 18, -36);
        p.Fill(P::Star({108, 18}, 16, 5, 4), White);
    });
    add("IapIconStarter", [gemAt](P& p) {
        Gift(p, Violet, Gold);
        // Sets a gem over the gift's upper right corner, with its middle at (94, 34).
        gemAt(p, 0.4f, 30, -30);
        p.Fill(P::Star({22, 22}, 16, 6, 5), GoldLight);
    });
    add("IapIconSafe", [](P& p) {
        p.Glow(Centre, 64, WithAlpha(Cyan, 0.35f));
        p.Fill(P::RoundedBox(Centre, 52, 48, 10), Grey);
        p.Fill(P::RoundedBox(Centre, 42, 38, 6), Ink);
        // The same gem at 42% about the centre stays within the dark inside of the safe, 84 by 76
        // units.
        p.Push(0.42f, 0, 0);
        Gem(p, Cyan, Violet, true);
        p.Pop();
    });
    add("IapIconAdsFreeBoosts", [](P& p) {
        p.Fill(P::RoundedBox({64, 70}, 54, 40, 10), Blue);
        p.Fill(P::Polygon({{52, 50}, {84, 70}, {52, 90}}), White);
        p.Fill(P::Capsule({20, 114}, {108, 26}, 12), Red);
        // Puts the small bolt's middle at (102, 24), in the upper right corner above the sign.
        p.Push(0.35f, 38, -40);
        Bolt(p, Gold);
        p.Pop();
    });
    add("random_skill", [](P& p) { Dice(p); });
    add("reward_ad_premium", [](P& p) {
        // Like Badge, makes room at the lower right, but shrinks and moves the gem a little less.
        // The Pop has to come before the video badge, which uses full-cell coordinates.
        p.Push(0.86f, -6, -6);
        Gem(p, Cyan, Violet, true);
        p.Pop();
        VideoBadge(p);
    });
    add("reward_double_damage_money", [](P& p) {
        Coin(p, {80, 58}, 36);
        p.Push(0.66f, -26, -2);
        Bolt(p, Gold);
        p.Pop();
        // A "x2" badge: a cross and a two, white on red.
        p.Fill(P::Circle({96, 100}, 25), White);
        p.Fill(P::Circle({96, 100}, 21), Red);
        p.Fill(P::Union(P::Capsule({80, 93}, {89, 107}, 4), P::Capsule({89, 93}, {80, 107}, 4)), White);
        // The head of the 2 is an arc that runs past the full turn to 380 degrees and so ends near
        // (107.6, 98), where the slanted stroke begins; that stroke ends where the foot starts.
        p.Fill(P::Union(P::Union(P::Arc({102, 96}, 6, 4.5f, 180, 380), P::Capsule({107, 98}, {96, 108}, 4.5f)),
                        P::Capsule({96, 108}, {109, 108}, 4.5f)),
               White);
    });
    add("reward_ad_sudden_death", [](P& p) {
        p.Fill(P::Star(Centre, 60, 44, 12, -90), Red);
        // Shrinks the skull and lifts it by 4 units, so the points of the red star show around it.
        p.Push(0.62f, 0, -4);
        Skull(p);
        p.Pop();
        VideoBadge(p);
    });
    add("video", [](P& p) {
        // A screen with a play mark: the button shows a short video.
        p.Fill(P::RoundedBox(Centre, 60, 46, 16), White);
        p.Fill(P::RoundedBox(Centre, 52, 38, 11), Blue);
        p.Fill(P::Polygon({{50, 40}, {90, 64}, {50, 88}}), White);
    });
    add("announcement", [](P& p) {
        // A megaphone calling to the right.
        p.Fill(P::Polygon({{28, 50}, {92, 22}, {92, 106}, {28, 78}}), Orange);
        p.Fill(P::RoundedBox({24, 64}, 12, 20, 4), GoldDark);
        p.Fill(P::Capsule({40, 84}, {48, 108}, 9), GoldDark);
        p.Fill(P::Arc({92, 64}, 24, 7, -40, 40), White);
        p.Fill(P::Arc({92, 64}, 36, 7, -35, 35), WithAlpha(White, 0.7f));
    });
    add("daily_perks", [](P& p) {
        // A calendar leaf with a star for the day's perk.
        p.Fill(P::RoundedBox({64, 70}, 48, 44, 10), White);
        // The red band starts above the leaf; the intersection trims it to the leaf's rounded
        // upper corners.
        p.Fill(P::Intersect(P::RoundedBox({64, 70}, 48, 44, 10), P::RoundedBox({64, 36}, 48, 12, 0)), Red);
        p.Fill(P::Union(P::Capsule({44, 16}, {44, 34}, 8), P::Capsule({84, 16}, {84, 34}, 8)), Ink);
        p.Fill(P::Star({64, 80}, 24, 10, 5), Gold);
    });
    add("nimbra_controls_preview", [](P& p) {
        // The convenience controls as they open over the field: a panel of switches, one of them on.
        p.Fill(P::RoundedBox(Centre, 60, 58, 12), Ink);
        p.Fill(P::RoundedBox(Centre, 56, 54, 10), Teal);
        // Each pair holds the height of a row and the state of its switch; the knob sits 8 to the
        // right of the middle at x 94 when on, 8 to the left when off.
        for (const auto& [y, on] : {std::pair{30.0f, true}, {56.0f, false}, {82.0f, true}}) {
            p.Fill(P::Capsule({18, y}, {58, y}, 5), WithAlpha(White, 0.7f));
            p.Fill(P::RoundedBox({94, y}, 18, 10, 10), on ? Green : Grey);
            p.Fill(P::Circle({on ? 102.0f : 86.0f, y}, 8), White);
        }
        p.Fill(P::RoundedBox({64, 106}, 40, 9, 5), Orange);
    });
    // The spark styles' field pictures, one per merge level: the style's outline in white (the field and the rows
    // tint it), a merge level more in each by one more notch around the core.
    const auto sparkOutline = [](const std::string& style) {
        // Returns the corners in order around the shape without repeating the first one at the
        // end.
        std::vector<Point> outline;
        if (style == "default") {
            // 32 corners, 11.25 degrees apart, stand in for a circle of radius 40, so this style
            // can be filled as a polygon like the others.
            for (int i = 0; i < 32; ++i) {
                const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 32.0f;
                outline.push_back({64 + 40 * std::cos(a), 64 + 40 * std::sin(a)});
            }
        } else if (style == "drop") {
            // The tip below, then the round top from left to right.
            outline.push_back({64, 120});
            // Runs from the left end (30, 52) at i = 16 over the top (64, 18) at i = 8 to the
            // right end (98, 52) at i = 0. The sides down to the tip are straight.
            for (int i = 16; i >= 0; --i) {
                const float a = std::numbers::pi_v<float> * static_cast<float>(i) / 16.0f;
                outline.push_back({64 + 34 * std::cos(a), 52 - 34 * std::sin(a)});
            }
        } else if (style == "arrow3d") {
            outline = {{64, 10}, {104, 100}, {64, 80}, {24, 100}};
        } else {
            // The diamond, which is also what an unknown style name gives.
            outline = {{64, 10}, {100, 64}, {64, 118}, {28, 64}};
        }
        return outline;
    };
    // Four styles with six levels give 24 icons, from "spark_default_0" to "spark_diamond_5". The
    // outline is worked out when the icon is registered and kept in its function.
    for (const char* style : {"default", "drop", "arrow3d", "diamond"}) {
        for (int level = 0; level < 6; ++level) {
            add("spark_" + std::string(style) + "_" + std::to_string(level),
                [outline = sparkOutline(style), level](P& p) {
                    FieldSpark(p, outline);
                    // Level 0 skips this loop, so the division by level below cannot hit zero.
                    for (int notch = 0; notch < level; ++notch) {
                        // Starts at the top and spreads the notches evenly: level 3 gives 90, 210
                        // and 330 degrees. Subtracting the sine in the y coordinate makes positive
                        // angles go up, as y grows downward.
                        const float a = std::numbers::pi_v<float> *
                                        (0.5f + 2.0f * static_cast<float>(notch) / static_cast<float>(level));
                        p.Fill(P::Circle({64 + 22 * std::cos(a), 64 - 22 * std::sin(a)}, 5), WithAlpha(Ink, 0.55f));
                    }
                });
        }
    }
    add("arrow_up", [](P& p) { Arrow(p, {64, 10}, 108, 46, White); });
    // The trail themes' preview pictures, three per theme.
    for (const char* theme : {"default", "dots", "fire", "twoTrails"}) {
        // Three variants for each of four themes give 12 icons. The theme is kept as a string
        // because TrailPreview compares it by value.
        for (int variant = 1; variant <= 3; ++variant) {
            add("trail_" + std::string(theme) + "_" + std::to_string(variant),
                [theme = std::string(theme), variant](P& p) { TrailPreview(p, theme, variant); });
        }
    }

    // Pictures that stretch, with their unstretched borders.
    add(
        "panel", [](P& p) { p.Fill(P::RoundedBox(Centre, 62, 62, 28), White); }, 32);
    // The shadow and the face have the same size, with the shadow 4 units lower, so a dark lip
    // from y 122 to 126 shows below the face. The corners end 30 units from the sides (2 of margin
    // and a radius of 28), so a rounder corner means looking at the border as well.
    add(
        "button",
        [](P& p) {
            p.Fill(P::RoundedBox({64, 66}, 62, 60, 28), WithAlpha(Ink, 0.35f));
            p.Fill(P::RoundedBox({64, 62}, 62, 60, 28), White);
        },
        32);
    // The text layout test leaves out images whose sprite is named "glow" or "ray"; under another
    // name they would count as pictures that run into labels.
    add("glow", [](P& p) { p.Glow(Centre, 64, White); });
    // A half-transparent beam that widens from 16 units at the bottom of the cell to 72 at the
    // top.
    add("ray", [](P& p) { p.Fill(P::Polygon({{56, 128}, {72, 128}, {100, 0}, {28, 0}}), WithAlpha(White, 0.5f)); });

    // Skill pictures, one per kind of skill.
    add("skill_damage_increase", [](P& p) {
        // Badge hands the same painter to both functions as q: the first draws under its scale,
        // the second in full-cell coordinates, where (100, 100) is the lower right corner.
        Badge(
            p, [](P& q) { Bolt(q, Gold); },
            [](P& q) {
                Plus(q, {100, 100}, 22, Green);
            });
    });
    add("skill_money_per_hit_increase", [](P& p) {
        Badge(
            p, [](P& q) { Coin(q, Centre, 50); },
            [](P& q) {
                Plus(q, {100, 100}, 22, Green);
            });
    });
    add("skill_reduce_costs_new_ball", [](P& p) {
        Badge(
            p, [](P& q) { SparkBall(q, Cyan); },
            [](P& q) {
                Minus(q, {100, 100}, 22, Red);
            });
    });
    add("skill_reduce_costs_level_up", [](P& p) {
        Badge(
            p,
            [](P& q) {
                Arrow(q, {64, 10}, 108, 40, Green);
            },
            [](P& q) {
                Minus(q, {100, 100}, 22, Red);
            });
    });
    add("skill_speed_up", [](P& p) {
        Chevron(p, 30, 28, Cyan);
        Chevron(p, 70, 28, Cyan);
    });
    add("skill_critical_damage", [](P& p) {
        p.Fill(P::Star(Centre, 60, 28, 10, -90), Red);
        // Turned by 18 degrees against the star below, half the 36 degrees between two of its ten
        // points, so its points fall between those of the red one.
        p.Fill(P::Star(Centre, 34, 16, 10, -72), GoldLight);
    });
    add("skill_soul_spark_earn_increase", [](P& p) {
        Badge(
            p, [](P& q) { Flame(q, PaleBlue); },
            [](P& q) {
                Plus(q, {100, 100}, 22, Green);
            });
    });
    add("skill_reduce_time_to_look_for_target", [](P& p) {
        Crosshair(p, Orange);
        // The clock comes after the crosshair, as its white face has to cover the lines in the
        // lower right corner.
        ClockFace(p, {98, 98}, 26, Orange);
    });
    add("skill_look_for_target_on_kill", [](P& p) {
        Crosshair(p, Red);
        // Puts the skull's middle at (98, 98), the same corner as the clock in the icon above,
        // where the crosshair leaves the most room.
        p.Push(0.32f, 34, 34);
        Skull(p);
        p.Pop();
    });
    add("skill_auto_collect_on_impact", [](P& p) {
        Badge(
            p, [](P& q) { Magnet(q); },
            [](P& q) {
                q.Fill(P::Star({100, 100}, 24, 10, 8), GoldLight);
            });
    });
    add("skill_critical_chance", [](P& p) {
        Dice(p);
        // Drawn over the full-size die, without Badge, so the star overlaps its upper right
        // corner.
        p.Fill(P::Star({100, 26}, 22, 9, 5), Red);
    });

    // The skill-pick modes the sparks rows' pick marker shows: a card chosen by hand, quickly, or by chance.
    add("skill_pick_default", [](P& p) {
        p.Fill(P::RoundedBox(Centre, 36, 50, 10), Violet);
        p.Fill(P::Star(Centre, 26, 11, 4), GoldLight);
    });
    add("skill_pick_fast", [](P& p) {
        // Moved 8 to the left of the centre, which leaves room for the bolt at the card's lower
        // right.
        p.Fill(P::RoundedBox({56, 64}, 34, 48, 10), Violet);
        p.Push(0.55f, 30, 24);
        Bolt(p, Gold);
        p.Pop();
    });
    add("skill_pick_random", [](P& p) {
        // The die goes down and to the left, with its middle at (58, 70), to clear the upper right
        // corner for the star.
        p.Push(0.8f, -6, 6);
        Dice(p);
        p.Pop();
        p.Fill(P::Star({100, 28}, 22, 9, 4), GoldLight);
    });
    return icons;
}
