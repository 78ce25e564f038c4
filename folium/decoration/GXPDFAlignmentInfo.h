#pragma once
// Placement of a background or watermark element on the page.

struct GXPDFAlignmentInfo {
    long placementKind = 0;
    long verticalKind = 0;   // 3 top, 1 centre, 4 bottom
    long horizontalKind = 0; // 0 left, 1 centre, 2 right
    double verticalDistance = 0;
    double horizontalDistance = 0;
};
