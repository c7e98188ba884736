#pragma once
// Keeps the objects that one parse makes up (headings, empty cells, made-up dates, lines) and
// the elements it takes out of a page's Texts. Tables and lines only point at them, so each
// must outlive every table of the parse: the recogniser owns one arena for the whole parse.

#include "statement/TextElements.h"

#include <memory>
#include <vector>

class TParseArena
{
public:
    TParseArena() = default;
    TParseArena(const TParseArena&) = delete;
    TParseArena& operator=(const TParseArena&) = delete;

    // Takes ownership and returns the kept object.
    TTextElement* KeepElement(std::unique_ptr<TTextElement> element)
    {
        FElements.push_back(std::move(element));
        return FElements.back().get();
    }
    TLine* KeepLine(std::unique_ptr<TLine> line)
    {
        FLines.push_back(std::move(line));
        return FLines.back().get();
    }

    TTextElement* NewElement(const String& aValue, int aTop, int aLeft, int aHeight, int aWidth)
    {
        return KeepElement(std::make_unique<TTextElement>(aValue, aTop, aLeft, aHeight, aWidth));
    }
    TLine* NewLine() { return KeepLine(std::make_unique<TLine>()); }

    // Removes the element at index from page.Texts but keeps it alive: headers and lines
    // collected earlier may still point at it. Returns it, nullptr for a bad index.
    TTextElement* TakeText(TPage& page, int index)
    {
        if (index < 0 || index >= static_cast<int>(page.Texts.size())) {
            return nullptr;
        }
        std::unique_ptr<TTextElement> element = std::move(page.Texts[static_cast<size_t>(index)]);
        page.Texts.erase(page.Texts.begin() + index);
        return KeepElement(std::move(element));
    }

    size_t ElementCount() const { return FElements.size(); }
    size_t LineCount() const { return FLines.size(); }

private:
    std::vector<std::unique_ptr<TTextElement>> FElements;
    std::vector<std::unique_ptr<TLine>> FLines;
};
