#include "context/asset_provider.hpp"

#include <brotli/decode.h>

#include <memory>
#include <new>

namespace tessle::context {

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<casement::Bytes> unpack_brotli(std::span<const std::uint8_t> stored) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) throw std::bad_alloc();
  // One ring buffer of the stream's window, as the one-shot decoder uses.
  // The default grows it with the output, copying it into fresh pages each
  // time: measured, that made a 2 MB lookup up to 2.5 times slower than the
  // one-shot decode of the same bytes.
  BrotliDecoderSetParameter(decoder.get(), BROTLI_DECODER_PARAM_DISABLE_RING_BUFFER_REALLOCATION, 1);

  casement::Bytes out;
  out.resize(stored.empty() ? 1 : stored.size());
  std::size_t produced = 0;
  const std::uint8_t* next_in = stored.data();
  std::size_t avail_in = stored.size();
  for (;;) {
    std::uint8_t* next_out = out.data() + produced;
    std::size_t avail_out = out.size() - produced;
    auto result = BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    produced = out.size() - avail_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // One complete stream and nothing after it.
        if (avail_in != 0) return std::nullopt;
        out.resize(produced);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        out.resize(out.size() * 2);
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // cut short
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

std::optional<casement::Bytes> AssetTableProvider::lookupAsset(std::string_view key) const {
  const auto* entry = table_.assets.find(key);
  if (!entry) return std::nullopt;
  return unpack_brotli(entry->value);
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> AssetTableProvider::listAssets() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> out;
  out.reserve(table_.assets.entries.size());
  for (const auto& entry : table_.assets.entries) out.emplace_back(entry.key, entry.value);
  return out;
}

std::vector<casement::CspHashSource> AssetTableProvider::cspHashesFor(std::string_view page_key) const {
  std::vector<casement::CspHashSource> out(table_.scriptHashes.begin(), table_.scriptHashes.end());
  if (const auto* page = table_.pageHashes.find(page_key))
    out.insert(out.end(), page->value.begin(), page->value.end());
  return out;
}

}  // namespace tessle::context
