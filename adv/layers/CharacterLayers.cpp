/*
 * Loads character pictures from g_ChrPack into the tile layers and keeps each slot's display state
 * in arrays that CCharacterSlots reads and writes. InitTileLayers has to run first: it creates the
 * layers that Load packs into and the transparent image that Clear hands to a layer. A slot or
 * buffer out of range is ignored.
 */
#include "adv/layers/CharacterLayers.h"

#include "adv/layers/LayerTexts.h"
#include "adv/script/ScriptMessage.h"
#include "framework/Log.h"
#include "framework/PackFile.h"
#include "framework/PictureLoader.h"

namespace {

constexpr const char kLoaderTag[] = "CADV::SubChrLoadFromPNG";

}  // namespace

void CCharacterLayers::InitTileLayers(platform::Device* device) {
  transparent_.Create(kAtlasSide, kAtlasSide);
  transparent_.Fill(0);
  for (CTileLayer& layer : layers_) layer.Create(device, kCharacterColumns, kScreenTileRows, kCharacterAtlases);
}

bool CCharacterLayers::Load(int slot, int buffer, const std::string& entryName) {
  if (!IsLayer(slot, buffer)) return false;
  CTileLayer& layer = Layer(slot, buffer);
  if (entryName == layer.name) {
    LogAt(0, kTextChrLoadCache, kLoaderTag, 0);
    return true;
  }
  CImage32 picture;
  if (picture.LoadPNG(entryName, g_ChrPack) != 0) {
    LogAt(2, FormatScriptMessage(kTextChrLoadFailed, entryName.c_str()), kLoaderTag, 0);
    return false;
  }
  // The name changes only after the picture has been read, so after a failure the next Load of
  // that entry tries the pack again instead of taking the cache path above.
  layer.name = entryName;
  layer.Pack(picture, kCharacterHeight);
  return true;
}

void CCharacterLayers::Clear(int slot, int buffer) {
  if (!IsLayer(slot, buffer)) return;
  Layer(slot, buffer).Clear(transparent_);
  Layer(slot, buffer).name.clear();
}

void CCharacterLayers::SetAlpha(int slot, int buffer, int a) {
  if (IsLayer(slot, buffer)) Layer(slot, buffer).SetAlpha(a);
}

void CCharacterLayers::ResetLayer(int slot) {
  if (slot < 0 || slot >= kCharacterSlots) return;
  front[static_cast<size_t>(slot)] = 0;
  shown[static_cast<size_t>(slot)] = 0;
  shadow[static_cast<size_t>(slot)] = 1;
  position[static_cast<size_t>(slot)] = 0;
}
