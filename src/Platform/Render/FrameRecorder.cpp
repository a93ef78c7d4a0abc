/*
 * Turns a frame's drawing calls into one flat run of bytes, so that two frames can be compared
 * with a single memory compare and a changed one played back. Begin must come first, since it
 * supplies the real renderer the other calls forward to. Each drawing call then appends an op, the
 * blend mode and its arguments, and Replay decodes them in the same order. A caller can ask
 * SameAsLastDrawn before Replay, which turns the current bytes into the last drawn ones. A change
 * to what a method writes needs the matching change in Replay.
 */
#include "Platform/Render/FrameRecorder.h"

#include <cstring>

namespace Platform {

namespace {

// Reads back what Put wrote, in the same order.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    template <class T> T Take() {
        T value;
        // Copied rather than read through a cast pointer, because a value may start at an offset
        // its type is not aligned for.
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    // The span points into the buffer itself, so it holds only while the buffer is neither resized
    // nor destroyed. Rounding up skips padding: with alignment 4, offset 21 becomes 24 and offset
    // 24 stays.
    template <class T> std::span<const T> TakeSpan(std::size_t count) {
        // Put aligns every block of elements to the element's alignment within the buffer.
        at_ = (at_ + alignof(T) - 1) / alignof(T) * alignof(T);
        const auto* first = reinterpret_cast<const T*>(bytes_.data() + at_);
        at_ += count * sizeof(T);
        return {first, count};
    }

private:
    const std::vector<uint8_t>& bytes_;
    std::size_t at_ = 0;
};

} // namespace

void FrameRecorder::Begin(Renderer& real) {
    real_ = &real;
    calls_.clear();
    // The starting target is part of the record, so equal calls aimed at different targets count
    // as different frames, and Replay starts on the right target although later SetTarget calls
    // have already moved the real renderer on.
    Head(Op::Target);
    Put(real.CurrentTarget());
}

bool FrameRecorder::SameAsLastDrawn() const {
    // The sizes are compared first, which keeps memcmp within both buffers.
    return drawnValid_ && calls_.size() == drawn_.size() &&
           std::memcmp(calls_.data(), drawn_.data(), calls_.size()) == 0;
}

void FrameRecorder::Put(const void* data, std::size_t size) {
    const std::size_t at = calls_.size();
    calls_.resize(at + size);
    std::memcpy(calls_.data() + at, data, size);
}

void FrameRecorder::Head(Op op) {
    Put(op);
    // This is the recorder's own blend mode, as set by whoever is drawing; the real renderer gets
    // it only during Replay.
    Put(GetBlendMode());
}

void FrameRecorder::Clear(Color color) {
    Head(Op::Clear);
    Put(color);
}

RenderTargetId FrameRecorder::CreateTarget(int width, int height) {
    return real_->CreateTarget(width, height);
}

void FrameRecorder::DestroyTarget(RenderTargetId target) {
    real_->DestroyTarget(target);
    // A later target may get the same id with other pixels in it.
    drawnValid_ = false;
}

bool FrameRecorder::SetTarget(RenderTargetId target) {
    // A target the real renderer refuses leaves no trace in the record.
    if (!real_->SetTarget(target)) {
        return false;
    }
    Head(Op::Target);
    Put(target);
    return true;
}

void FrameRecorder::DrawTarget(RenderTargetId source, const RenderRect& dest) {
    Head(Op::DrawTarget);
    Put(source);
    Put(dest);
    // Only this op carries a transform; Replay sets it just before the call.
    Put(Transform());
}

std::vector<uint8_t> FrameRecorder::ReadPixels() {
    // Taken before Replay so that the rest of the frame is recorded as starting on the target in
    // use now.
    const RenderTargetId target = real_->CurrentTarget();
    Replay();
    // Drawn now: what follows in this frame is kept anew, and the frame counts as changed.
    drawnValid_ = false;
    // Replay has swapped the buffers, so calls_ holds the bytes of an older frame here.
    calls_.clear();
    Head(Op::Target);
    Put(target);
    return real_->ReadPixels();
}

void FrameRecorder::DrawGeometry(std::span<const ColorVertex> vertices, std::span<const int> indices) {
    Head(Op::Geometry);
    Put(static_cast<uint32_t>(vertices.size()));
    Put(static_cast<uint32_t>(indices.size()));
    // Aligned for reading back in place.
    calls_.resize((calls_.size() + alignof(ColorVertex) - 1) / alignof(ColorVertex) * alignof(ColorVertex));
    Put(vertices.data(), vertices.size_bytes());
    // The bytes resize adds are zero, so padding cannot make two equal frames compare as
    // different.
    calls_.resize((calls_.size() + alignof(int) - 1) / alignof(int) * alignof(int));
    Put(indices.data(), indices.size_bytes());
}

void FrameRecorder::DestroyPicture(RenderTargetId picture) {
    real_->DestroyPicture(picture);
    // The record names a picture only by its id, so it could not tell apart two pictures that had
    // the same id in turn.
    drawnValid_ = false;
}

void FrameRecorder::DrawPicture(RenderTargetId picture, std::span<const RenderPoint> topLeft) {
    Head(Op::Picture);
    Put(picture);
    Put(static_cast<uint32_t>(topLeft.size()));
    Put(topLeft.data(), topLeft.size_bytes());
}

void FrameRecorder::DrawFilledRect(const RenderRect& pixels, Color color) {
    Head(Op::Rect);
    Put(pixels);
    Put(color);
}

void FrameRecorder::Replay() {
    Renderer& real = *real_;
    // Replay overwrites both settings on the real renderer, so they are saved here and put back at
    // the end.
    const BlendMode blend = real.GetBlendMode();
    const CanvasTransform transform = real.Transform();
    Reader reader(calls_);
    while (!reader.AtEnd()) {
        const auto op = reader.Take<Op>();
        real.SetBlendMode(reader.Take<BlendMode>());
        switch (op) {
        case Op::Clear:
            real.Clear(reader.Take<Color>());
            break;
        case Op::Target:
            real.SetTarget(reader.Take<RenderTargetId>());
            break;
        case Op::DrawTarget: {
            // Each value is taken in its own statement, because C++ leaves the evaluation order of
            // function arguments open and the bytes must be read in the order written.
            const auto source = reader.Take<RenderTargetId>();
            const auto dest = reader.Take<RenderRect>();
            real.SetTransform(reader.Take<CanvasTransform>());
            real.DrawTarget(source, dest);
            break;
        }
        case Op::Geometry: {
            const auto vertexCount = reader.Take<uint32_t>();
            const auto indexCount = reader.Take<uint32_t>();
            const auto vertices = reader.TakeSpan<ColorVertex>(vertexCount);
            const auto indices = reader.TakeSpan<int>(indexCount);
            real.DrawGeometry(vertices, indices);
            break;
        }
        case Op::Picture: {
            const auto picture = reader.Take<RenderTargetId>();
            const auto count = reader.Take<uint32_t>();
            real.DrawPicture(picture, reader.TakeSpan<RenderPoint>(count));
            break;
        }
        case Op::Rect: {
            const auto pixels = reader.Take<RenderRect>();
            real.DrawFilledRect(pixels, reader.Take<Color>());
            break;
        }
        }
    }
    real.SetBlendMode(blend);
    real.SetTransform(transform);
    // Swapping copies nothing and lets both buffers keep their capacity. It must follow the loop,
    // as the reader and the spans handed out refer to calls_.
    drawn_.swap(calls_);
    drawnValid_ = true;
}

} // namespace Platform
