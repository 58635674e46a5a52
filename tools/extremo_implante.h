#pragma once

// The end of an implant model the sleeve sits on, from the model's vertices alone (no GL).

// Vertex heights of a model (3 floats per vertex, in its own frame) and the centre of its
// end: `altura` = the largest z less the smallest; `centro` = the mean of the vertices whose z
// equals the smallest exactly for a lower-jaw implant (`maxilar` 'I'), the largest for any
// other letter, (0, 0, 0) when none does. Without vertices `altura` is -2000000 and the centre
// (0, 0, 0).
void ExtremoImplante(const float* vertices, int ctd_vertices, char maxilar, float centro[3], float* altura);
