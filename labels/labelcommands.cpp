/*
 * Binds the three label commands to their windows. Setup and consecutive barcodes just run their
 * modal window. Item barcodes prints only when its window is accepted, passing the chosen
 * references and a callback that hands the labels and design to outputLabels.
 */
#include "labels/labelcommands.h"

#include "labels/labelwindows.h"

namespace rk::labels {

void registerLabelCommands(CommandRegistry& registry)
{
    registry.add(Command::BarcodeSetup, [](CommandContext& ctx) {
        LabelSetupWindow window(ctx.session, ctx.parent);
        window.exec();
    });
    registry.add(Command::PrintItemBarcodes, [](CommandContext& ctx) {
        LabelItemsWindow window(ctx.session, ctx.parent);
        if (window.exec() != QDialog::Accepted)
            return;
        // Only the parent pointer is captured, by value, so the callback holds no reference to
        // ctx.
        QWidget* parent = ctx.parent;
        printItemLabels(ctx.session, window.references(), ctx.prompter,
                        [parent](const QList<LabelText>& labels, const LabelDesign& design) {
                            outputLabels(labels, design, parent);
                        });
    });
    registry.add(Command::PrintConsecutiveBarcodes, [](CommandContext& ctx) {
        ConsecutiveLabelsWindow window(ctx.session, ctx.parent);
        window.exec();
    });
}

} // namespace rk::labels
