/*
 * Marks declarations whose symbols a shared library exports.
 */
#pragma once

/* Overrides -fvisibility=hidden, which would otherwise hide the symbol. */
#define VELLUM_EXPORT __attribute__((visibility("default")))
