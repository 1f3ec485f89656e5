#include "ui/MClip.h"

#include "core/platform/Cp932.h"
#include "ui/MMapEdit.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orv {

// A first version: pasting drops the block at the top left of the view at once.

TMapClipModule::TMapClipModule(QObject *Parent) : QObject(Parent) {
  setObjectName(QStringLiteral("MapClipModule"));
}

TMapClipModule::~TMapClipModule() = default;

void TMapClipModule::SetFloatBox(TPaintBox *PaintBox) { FFloatBox = PaintBox; }

void TMapClipModule::SetZoom(int32_t Zoom) { FZoom = static_cast<uint8_t>(Zoom); }

namespace {

std::unique_ptr<TSRCMapLayer> ReadClipboardBlock() {
  const QString Text = QGuiApplication::clipboard()->text();
  if (Text.isEmpty()) {
    return nullptr;
  }
  auto Block = std::make_unique<TSRCMapLayer>();
  try {
    if (!Block->ReadSizedText(QStringToSjis(Text))) {
      return nullptr;
    }
  } catch (const std::exception &) {
    return nullptr;
  }
  return Block;
}

} // namespace

bool TMapClipModule::ClipboardHoldsBlock() { return ReadClipboardBlock() != nullptr; }

void TMapClipModule::BeginPaste() {
  auto Block = ReadClipboardBlock();
  if (!Block) {
    return;
  }
  FBlock = std::move(Block);
  FPosition = TPoint{0, 0};
  if (FEditModule) {
    FEditModule->SetDrawMode(mdNone);
  }
}

void TMapClipModule::Drop() {
  if (FBlock && FEditModule) {
    FEditModule->PasteLayer(FPosition.X, FPosition.Y, *FBlock);
  }
  Cancel();
}

void TMapClipModule::Cancel() {
  if (FFloatBox) {
    FFloatBox->hide();
  }
  FBlock.reset();
  FBlockBitmap.reset();
  if (FOnPasteEnd) {
    FOnPasteEnd(this);
  }
}

} // namespace orv
