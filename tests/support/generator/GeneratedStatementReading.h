#pragma once
// Generated statements read as the window reads them (in this process, with both engines,
// with the year set as a user sets "Year is:" and without it), compared with their truth as
// the corpus test compares real statements, and the shares right counted per value of every
// dimension of the space.

#include "StatementGenerator.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int EngineCount = 2;
inline constexpr const char* EngineNames[EngineCount] = {"PDFium", "Brisfen"};
// Readings: with the year set, and without.
inline constexpr int YearModeCount = 2;
inline constexpr const char* YearModeNames[YearModeCount] = {"year set", "no year"};

struct TReadFigures
{
    int Right = 0;           // expected transactions read right
    int Expected = 0;        // expected transactions
    int Read = 0;            // transactions read
    int StatementsRight = 0; // statements read wholly right: every row, nothing more
    int Statements = 0;
    // Statements read wholly right of which the reading said something (a message the window
    // shows after a load), and statements read wrong of which it said nothing: both should
    // stay 0.
    int SaidWhenRight = 0;
    int SilentWhenWrong = 0;

    void Add(const TReadFigures& other);
    bool operator==(const TReadFigures& other) const = default;
};

using TReadings = std::array<std::array<TReadFigures, YearModeCount>, EngineCount>;

struct TStatementReading
{
    TReadings Figures;
    // statement_dump's lines of each reading.
    std::array<std::array<std::vector<std::string>, YearModeCount>, EngineCount> Output;
    // What the window would say after the load of each reading, a sentence a line.
    std::array<std::array<std::vector<std::string>, YearModeCount>, EngineCount> Said;
};

// Pins the clock and the locale the readings assume (a user in March 2026); false when the
// PDFium library cannot be loaded.
bool PrepareGeneratedReading();
// Reads the statement four times; call PrepareGeneratedReading first.
TStatementReading ReadGeneratedStatement(const TGeneratedStatement& statement);

struct TSeedReading
{
    std::uint32_t Seed = 0;
    TStatementChoices Choices; // as the statement printed them
    TReadings Figures;
};
// Generates and reads the seeds first to last in jobs processes at once (the recogniser keeps
// its settings process-wide, so one process reads one statement at a time); in seed order. A
// seed whose process failed (a crash, a sanitizer report) is missing from the list. The
// statements are of the shape given.
std::vector<TSeedReading> ReadSeeds(std::uint32_t first, std::uint32_t last, int jobs,
                                    TMisleadingShape shape = TMisleadingShape::None);

// The figures per dimension value, keyed "dimension\tvalue".
class TDimensionTally
{
public:
    void Add(const TStatementChoices& choices, const TReadings& figures);
    // A table: per dimension value the statements seen and, per engine and reading, the share
    // of transactions right (of those expected) and of statements wholly right.
    std::string Table() const;
    const std::map<std::string, TReadings>& Figures() const { return FFigures; }
    const TReadings& Total() const { return FTotal; }

    // The figures file: a line per dimension value, engine and reading.
    static std::string FiguresText(const std::map<std::string, TReadings>& figures);
    static std::map<std::string, TReadings> ParseFigures(const std::string& text);

private:
    std::map<std::string, TReadings> FFigures;
    TReadings FTotal;
};
