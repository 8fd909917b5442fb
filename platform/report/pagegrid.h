// platform/report/pagegrid.h
#pragma once
#include "platform/report/reportdocument.h"

#include <vector>

namespace kv::report {

// The text of a document's pages as rows and columns, for the outputs that have no page
// (text, spreadsheet, word processor): texts whose tops lie within a millimetre make a row;
// columns are the left edges of the texts, within a millimetre and a half, over all pages.
struct PageGrid
{
    struct Cell
    {
        int column = 0;
        const PageItem* item = nullptr;
    };
    struct Row
    {
        int page = 0;      // the page's number
        double top = 0;    // mm
        std::vector<Cell> cells; // left to right
    };
    std::vector<double> columns; // left edges, mm, ascending
    std::vector<Row> rows;
    struct Picture
    {
        int page = 0;
        const PageItem* item = nullptr;
    };
    std::vector<Picture> pictures; // pictures of the pages, in page order
};

PageGrid buildPageGrid(const ReportDocument& doc, const PageRange& range);

} // namespace kv::report
