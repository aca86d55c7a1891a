// Wires the host-service double's image hooks to the project's real image
// loader and resampler, for tests that load real files end to end. Their
// memory then comes from the double's MMmalloc, under its failure plan.
#pragma once

void UseRealImageServices();
