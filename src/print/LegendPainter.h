#pragma once
// Draws one layer's legend sheet: the heading, every key's and lock position's caption in its
// cell, the cells' outlines and the cut marks around them, and a note line.
#include "file/KeyLabels.h"
#include "model/KeyConfig.h"
#include "model/KeyValueCatalogue.h"
#include "print/LabelFit.h"
#include "print/LegendLayout.h"

#include <QPainter>
#include <QString>

namespace kit::print {

struct LegendSheet {
    const LegendLayout& layout;
    const KeyConfig& config;
    const KeyValueCatalogue& catalogue;
    StringSet strings;
    QString modelName;                 // "Tallow"
    QString note;                      // under the keys: where the configuration came from
    const KeyLabels* labels = nullptr; // a labelled cell shows its label instead of the names
    LabelCutSink onLabelCut = {};
};

class LegendPainter {
public:
    // painter draws on a device of dotsPerMm; fonts are given in points for that device.
    LegendPainter(QPainter& painter, double dotsPerMm);

    void Paint(const LegendSheet& sheet, int layer) const; // layer 0-based

private:
    QRectF Device(const QRectF& mm) const;
    static QFont Font(double points, StringSet strings);
    void PaintCell(const LegendSheet& sheet, const LegendCell& cell, int layer) const;
    void PaintCutMarks(const QRectF& cell) const;
    void PaintCaption(const QStringList& lines, const QRectF& box, StringSet strings) const;
    // Whether the label fitted whole.
    bool PaintLabel(const QString& label, const QRectF& box, StringSet strings) const;
    void DrawLines(const QStringList& lines, const QFont& font, const QRectF& room, double points) const;

    QPainter& painter_;
    double dotsPerMm_;
};

} // namespace kit::print
