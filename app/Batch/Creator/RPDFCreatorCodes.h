#pragma once
// Per-file results of PDF creation, as the creator's delegate hears them.

enum RPDFCreatorErrorCode : unsigned long {
    RPDFCreatorErrorNone = 0,
    RPDFCreatorErrorFileMissing = 1,
    RPDFCreatorErrorPasswordEmpty = 2,
    RPDFCreatorErrorPasswordWrong = 3,
    // Printing forbidden, or nothing could be made of the file.
    RPDFCreatorErrorNoPages = 4,
};
