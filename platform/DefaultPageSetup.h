#pragma once

// The page of a page setup that nobody has changed yet, without asking a printer: the paper the
// user's locale uses (US Letter where the locale measures in inches, A4 elsewhere), upright.
class DefaultPageSetup {
public:
    DefaultPageSetup() = delete;

    // The paper's full width in points (1/72 inch), which the editor takes as pixels.
    static int pageWidth();
};
