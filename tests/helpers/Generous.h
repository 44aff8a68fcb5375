#pragma once

// How long a test waits for what it expects before it calls the test failed. Every wait ends
// as soon as what it waits for happens: this bound only ends a test that is already failing,
// so it is long enough for a slow machine (two cores shared with a software renderer, Wine,
// the sanitizers). Work that runs many programs one after another (installing a package,
// making a Wine prefix) is given five times as long.
constexpr int generousMs = 60000;
