#pragma once
// Inline images (BI dictionary ID data EI) inside a content stream: reading the image
// dictionary and finding where the image data ends, so that the interpreter resumes after
// the data and never takes image bytes for operators or text. Images are not decoded.

#include "pdf/reader/PDFObjects.h"

#include <cstdint>
#include <string>
#include <string_view>

struct TPDFInlineImage
{
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitsPerComponent = 0;
    std::string ColorSpace;
    // The colour-space resource named by the dictionary, when there is one.
    TPDFObject* ColorSpaceObj = nullptr;
    std::string Filter;
    std::string DecodeParms;
    // Left empty: nothing reads the image's bytes in text mode (ImageStart and ImageEnd say
    // where they are).
    std::string ImageData;
    // 1-based positions of the first and last byte of the image data in the content.
    std::int64_t ImageStart = 0;
    std::int64_t ImageEnd = 0;
    bool ImageMask = false;
    std::string Decode;
    std::int64_t TokPos = 0;
};

// Reads the inline image that starts at ContentPos (just after the BI operator) and leaves
// ContentPos at the end of its data: for most filters on the "E" of the EI that ends it,
// which the interpreter then reads as an ordinary token. Never moves ContentPos backwards
// nor past the end of Content. Resources (may be nullptr) are the stream's resources,
// FindObject resolves references (may be empty). TrialBudget, when given, holds the bytes
// that trial inflation of Flate-encoded images may still produce for the page, and is
// lowered by what this image spends. False when the dictionary ends without ID.
bool DecodeInlineImage(std::string_view Content, std::int64_t& ContentPos, TPDFInlineImage& Image,
                       TPDFDictionary* Resources, const TPDFFindObjectEvent& FindObject,
                       std::int64_t* TrialBudget = nullptr);
