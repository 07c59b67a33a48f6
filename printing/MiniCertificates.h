#pragma once

// Mini certificates: one framed page for every single diamond and every single gemstone of the current
// item, with the layout, plot limits and page setup of the mini-certificate kind (4), printed as the last
// component of a single-item job.

#include <cstdint>

namespace printing {

// Every mini certificate of the item, when the Mini Certificate component is chosen.
void PrintMiniCertificates();
// The mini certificate of the stone in curGem, the position-th of count stones of its kind, when single.
void PrintMiniCertificate(int16_t count, int16_t position);
void PrintMiniCertificateBody(int16_t count, int16_t position);
// The disclaimer below the text and the frame closing just under it.
void FinishMiniCertificate();

} // namespace printing
