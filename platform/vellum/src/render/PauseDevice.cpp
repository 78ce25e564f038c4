/*
 * Stands between a drawing run and its target device and lets a pause object cut that run short.
 * The fill and stroke callbacks ask mayDraw first, which counts calls, watches the clock and polls
 * now and then; the other callbacks forward without asking. Once a poll says stop, the stopped
 * flag stays set for the life of the device, so a run that was cut short cannot resume through it.
 * newPauseDevice wires the callbacks, pauseDevicePoll can ask before the run begins, and
 * pauseDeviceStopped tells afterwards whether the output is incomplete.
 */
#include "PauseDevice.h"

#include "vellum/Render.h"

#include <chrono>

namespace nsVellum::engine {
namespace {

// Polling every drawing call would cost more than some calls themselves; a
// poll happens after this many calls or this much time, whichever is first.
constexpr int kCallsPerPoll = 16;
constexpr auto kTimePerPoll = std::chrono::milliseconds(4);

// The base must stay the first member: MuPDF hands the callbacks a pointer to it, and self casts
// that pointer back to the whole struct.
struct PauseDevice {
    fz_device base;
    fz_device *target;
    IPDFRenderPause *pause;
    // May be null; then a stop only drops the drawing calls, and the run itself goes on to its
    // end.
    fz_cookie *cookie;
    int callsSincePoll;
    std::chrono::steady_clock::time_point lastPoll;
    int stopped;
};

PauseDevice *self(fz_device *dev) { return reinterpret_cast<PauseDevice *>(dev); }

// Restarts both the call count and the clock, then asks the pause. It returns the stored flag, not
// the fresh answer, so a pause that later answers false does not revive a stopped render.
bool poll(PauseDevice *d)
{
    d->callsSincePoll = 0;
    d->lastPoll = std::chrono::steady_clock::now();
    if (d->pause->NeedToPauseNow()) {
        d->stopped = 1;
        if (d->cookie)
            d->cookie->abort = 1;
    }
    return d->stopped;
}

// Answers whether a drawing call may go on to the target.
bool mayDraw(fz_device *dev)
{
    PauseDevice *d = self(dev);
    if (d->stopped)
        return false;
    // The count is tested first, so the clock is not read on the call that reaches the limit. With
    // quick calls the 16th since the last poll asks the pause; a slow one can bring the poll
    // forward to the next call. The call that triggers a stopping poll is itself dropped.
    if (++d->callsSincePoll >= kCallsPerPoll || std::chrono::steady_clock::now() - d->lastPoll >= kTimePerPoll)
        return !poll(d);
    return true;
}

void fillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_colorspace *cs,
              const float *color, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_fill_path(ctx, self(dev)->target, path, evenOdd, ctm, cs, color, alpha, cp);
}

void strokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm,
                fz_colorspace *cs, const float *color, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_stroke_path(ctx, self(dev)->target, path, stroke, ctm, cs, color, alpha, cp);
}

// Forwarded even after a stop, because the matching popClip is forwarded too; dropping just one of
// them would unbalance the target's clip stack.
void clipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_path(ctx, self(dev)->target, path, evenOdd, ctm, scissor);
}

void clipStrokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_clip_stroke_path(ctx, self(dev)->target, path, stroke, ctm, scissor);
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
              const float *color, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_fill_text(ctx, self(dev)->target, text, ctm, cs, color, alpha, cp);
}

void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke, fz_matrix ctm,
                fz_colorspace *cs, const float *color, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_stroke_text(ctx, self(dev)->target, text, stroke, ctm, cs, color, alpha, cp);
}

void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_text(ctx, self(dev)->target, text, ctm, scissor);
}

void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    fz_clip_stroke_text(ctx, self(dev)->target, text, stroke, ctm, scissor);
}

void ignoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    fz_ignore_text(ctx, self(dev)->target, text, ctm);
}

void fillShade(fz_context *ctx, fz_device *dev, fz_shade *shade, fz_matrix ctm, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_fill_shade(ctx, self(dev)->target, shade, ctm, alpha, cp);
}

void fillImage(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_fill_image(ctx, self(dev)->target, image, ctm, alpha, cp);
}

void fillImageMask(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, fz_colorspace *cs,
                   const float *color, float alpha, fz_color_params cp)
{
    if (mayDraw(dev))
        fz_fill_image_mask(ctx, self(dev)->target, image, ctm, cs, color, alpha, cp);
}

void clipImageMask(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_image_mask(ctx, self(dev)->target, image, ctm, scissor);
}

void popClip(fz_context *ctx, fz_device *dev) { fz_pop_clip(ctx, self(dev)->target); }

void beginMask(fz_context *ctx, fz_device *dev, fz_rect area, int luminosity, fz_colorspace *cs, const float *bc,
               fz_color_params cp)
{
    fz_begin_mask(ctx, self(dev)->target, area, luminosity, cs, bc, cp);
}

void endMask(fz_context *ctx, fz_device *dev) { fz_end_mask(ctx, self(dev)->target); }

void beginGroup(fz_context *ctx, fz_device *dev, fz_rect area, fz_colorspace *cs, int isolated, int knockout,
                int blendmode, float alpha)
{
    fz_begin_group(ctx, self(dev)->target, area, cs, isolated, knockout, blendmode, alpha);
}

void endGroup(fz_context *ctx, fz_device *dev) { fz_end_group(ctx, self(dev)->target); }

// The target's answer must go back to the caller: a nonzero value tells it that the tile is
// already cached and its content need not be sent.
int beginTile(fz_context *ctx, fz_device *dev, fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm,
              int id)
{
    return fz_begin_tile_id(ctx, self(dev)->target, area, view, xstep, ystep, ctm, id);
}

void endTile(fz_context *ctx, fz_device *dev) { fz_end_tile(ctx, self(dev)->target); }

void renderFlags(fz_context *ctx, fz_device *dev, int set, int clear)
{
    fz_render_flags(ctx, self(dev)->target, set, clear);
}

void setDefaultColorspaces(fz_context *ctx, fz_device *dev, fz_default_colorspaces *cs)
{
    fz_set_default_colorspaces(ctx, self(dev)->target, cs);
}

void beginLayer(fz_context *ctx, fz_device *dev, const char *name) { fz_begin_layer(ctx, self(dev)->target, name); }

void endLayer(fz_context *ctx, fz_device *dev) { fz_end_layer(ctx, self(dev)->target); }

} // namespace

// No close or drop callback is set, so closing or dropping this device leaves the target alone;
// whoever made the target must still close and drop it. The target, the pause and a given cookie
// must outlive the run.
fz_device *newPauseDevice(fz_context *ctx, fz_device *target, IPDFRenderPause *pause, fz_cookie *cookie)
{
    PauseDevice *d = fz_new_derived_device(ctx, PauseDevice);
    d->target = target;
    d->pause = pause;
    d->cookie = cookie;
    d->callsSincePoll = 0;
    // The interval counts from creation, so the first drawing calls may pass before any poll.
    d->lastPoll = std::chrono::steady_clock::now();
    d->stopped = 0;
    // Hints steer what the caller sends, so the target's must show on this device. They are copied
    // once; hints changed on the target later are not seen here.
    d->base.hints = target->hints;
    d->base.fill_path = fillPath;
    d->base.stroke_path = strokePath;
    d->base.clip_path = clipPath;
    d->base.clip_stroke_path = clipStrokePath;
    d->base.fill_text = fillText;
    d->base.stroke_text = strokeText;
    d->base.clip_text = clipText;
    d->base.clip_stroke_text = clipStrokeText;
    d->base.ignore_text = ignoreText;
    d->base.fill_shade = fillShade;
    d->base.fill_image = fillImage;
    d->base.fill_image_mask = fillImageMask;
    d->base.clip_image_mask = clipImageMask;
    d->base.pop_clip = popClip;
    d->base.begin_mask = beginMask;
    d->base.end_mask = endMask;
    d->base.begin_group = beginGroup;
    d->base.end_group = endGroup;
    d->base.begin_tile = beginTile;
    d->base.end_tile = endTile;
    d->base.render_flags = renderFlags;
    d->base.set_default_colorspaces = setDefaultColorspaces;
    d->base.begin_layer = beginLayer;
    d->base.end_layer = endLayer;
    return &d->base;
}

// Only for devices made by newPauseDevice, since the cast in self is unchecked; the same holds for
// pauseDevicePoll.
bool pauseDeviceStopped(fz_device *dev) { return self(dev)->stopped; }

// Asks at once, whatever the count or the clock say, and sets the cookie's abort flag just as a
// poll during drawing does.
bool pauseDevicePoll(fz_device *dev) { return poll(self(dev)); }

} // namespace nsVellum::engine
