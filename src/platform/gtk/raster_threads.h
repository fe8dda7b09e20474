// How many threads Mesa's software GL rasterizes with in the web views.
// Left to itself it takes one per core and keeps them all busy while a frame
// draws, so a machine without working GL spends several cores on a picture
// that still comes only a few times a second. Two rasterizer threads beside
// the page's own keep the app near one core once the frame loop rests
// between dear frames, at about the same draws a second.
#pragma once

namespace pf::platform::gtk {

// Caps the software rasterizer's threads, unless the user set the driver's
// variable themselves; hardware drivers never read it. Before the first web
// view: each web process reads it once at its start. True when the variable
// was set here.
bool cap_software_raster_threads();

}  // namespace pf::platform::gtk
