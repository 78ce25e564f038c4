#pragma once
// Walking and editing form-field trees as PDF stores them. Every walk is
// bounded (damaged files loop through /Parent or /Kids) and skips entries
// that are not dictionaries. Call with the document locked; readers do not
// throw, writers may (call them inside a guard).

#include <mupdf/pdf.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nsVellum::engine::form {

constexpr int MaxDepth = 32;

// /Ff bits (ISO 32000-1 table 221 and on).
namespace Ff {
constexpr int64_t ReadOnly = 1 << 0, Required = 1 << 1, NoExport = 1 << 2, Multiline = 1 << 12,
                  Password = 1 << 13, NoToggleToOff = 1 << 14, Radio = 1 << 15, PushButton = 1 << 16,
                  Combo = 1 << 17, Edit = 1 << 18, Sort = 1 << 19, FileSelect = 1 << 20, MultiSelect = 1 << 21,
                  DoNotSpellCheck = 1 << 22, DoNotScroll = 1 << 23, Comb = 1 << 24, RadiosInUnison = 1 << 25,
                  RichText = 1 << 25, CommitOnSelChange = 1 << 26;
} // namespace Ff

// /F bits of annotations.
constexpr int64_t AnnotHidden = 1 << 1, AnnotLocked = 1 << 7;

bool isWidget(fz_context *ctx, pdf_obj *obj);
// The field a widget belongs to: the nearest dictionary up its /Parent chain
// (itself first) with a /T, else the nearest with an /FT, else the widget.
pdf_obj *fieldOfWidget(fz_context *ctx, pdf_obj *widget);
// An inheritable entry of a field, bounded against loops; null when none.
pdf_obj *inherited(fz_context *ctx, pdf_obj *field, pdf_obj *key);
// The partial names from the root down, joined with ".".
std::string fullName(fz_context *ctx, pdf_obj *field);
uint32_t kindOf(fz_context *ctx, pdf_obj *field);
int64_t flagsOf(fz_context *ctx, pdf_obj *field);
// Sets or clears bits of the field's own /Ff (inherited bits kept).
void writeFlag(fz_context *ctx, pdf_obj *field, int64_t bit, bool on);
// The widgets of a field: itself when it is one, then its /Kids widgets that
// carry no /T (kids with a name are fields of their own).
std::vector<pdf_obj *> widgetsOf(fz_context *ctx, pdf_obj *field);
// The on-state name of a widget: the first key of /AP /N (else /D) other
// than Off; empty when there is none.
std::string onStateOf(fz_context *ctx, pdf_obj *widget);
// Text of a value object: a string's text, a name, an array's first item.
bool valueText(fz_context *ctx, pdf_obj *value, std::string *out);

// /AcroForm of the document, null when absent.
pdf_obj *formOf(fz_context *ctx, pdf_document *doc);
// Terminal fields under a /Fields or /Kids array, depth first, each once: a
// widget stands for its field (fieldOfWidget), so a field whose kids mix named
// fields and its own widgets is listed with them.
void collectTerminals(fz_context *ctx, pdf_obj *fields, std::vector<pdf_obj *> *out);

// Identity of a dictionary as the engine's IDs give it (object number, or
// the address of a direct one).
uint64_t idOfObject(fz_context *ctx, pdf_obj *obj);

// Value changes that keep /V, /AS and /I in step. Buttons take a state name
// (an empty name or "Off" turns all off); choices take texts.
void writeButtonValue(fz_context *ctx, pdf_obj *field, const std::string &state);
void writeChoiceValues(fz_context *ctx, pdf_obj *field, const std::vector<std::string> &values);
// The export values of /Opt (each item's first entry when it is a pair).
std::vector<std::string> optionValues(fz_context *ctx, pdf_obj *field);

} // namespace nsVellum::engine::form
