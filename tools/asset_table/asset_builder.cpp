#include "asset_builder.h"

#include <brotli/decode.h>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace pf::asset_build {

namespace {

std::string sha256_raw(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return std::string(reinterpret_cast<const char*>(md), len);
}

std::string hex(std::string_view raw) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(raw.size() * 2);
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string base64(std::string_view raw) {
    std::string out(4 * ((raw.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(raw.data()),
                                  static_cast<int>(raw.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return std::move(buf).str();
}

std::string compress(std::string_view bytes, const BuildOptions& o) {
    std::size_t cap = BrotliEncoderMaxCompressedSize(bytes.size());
    if (cap == 0) cap = bytes.size() + (bytes.size() >> 2) + 1024;
    std::string out(cap, '\0');
    std::size_t size = cap;
    if (!BrotliEncoderCompress(o.quality, o.window_bits, BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

bool round_trips(const std::string& stream, std::string_view original) {
    std::string back(original.size() + 1, '\0');   // one spare byte shows a longer result
    std::size_t size = back.size();
    if (BrotliDecoderDecompress(stream.size(), reinterpret_cast<const std::uint8_t*>(stream.data()), &size,
                                reinterpret_cast<std::uint8_t*>(back.data())) != BROTLI_DECODER_RESULT_SUCCESS)
        return false;
    return size == original.size() && std::string_view(back.data(), size) == original;
}

std::string cache_name(const std::string& sha_hex, const BuildOptions& o) {
    return sha_hex + ".q" + std::to_string(o.quality) + "w" + std::to_string(o.window_bits) + ".br";
}

void write_atomically(const fs::path& path, std::string_view bytes) {
    fs::path tmp = path;
    tmp += ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path);
}

// Compresses each distinct content, taking a cached stream when one exists and
// still decompresses to the same bytes.
std::vector<std::string> compress_all(const std::vector<const std::string*>& contents,
                                      const std::vector<std::string>& sha_hex,
                                      const BuildOptions& o) {
    std::vector<std::string> streams(contents.size());
    std::vector<std::string> errors(contents.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < contents.size();) {
            try {
                const std::string& bytes = *contents[i];
                fs::path cached;
                if (!o.cache_dir.empty()) {
                    cached = o.cache_dir / cache_name(sha_hex[i], o);
                    std::error_code ec;
                    if (fs::is_regular_file(cached, ec)) {
                        std::string s = read_file(cached);
                        if (round_trips(s, bytes)) {
                            streams[i] = std::move(s);
                            continue;
                        }
                    }
                }
                std::string s = compress(bytes, o);
                if (!round_trips(s, bytes)) throw std::runtime_error("a stream did not decompress to its file");
                if (!cached.empty()) write_atomically(cached, s);
                streams[i] = std::move(s);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        }
    };
    unsigned n = o.threads ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    n = static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(contents.size(), 1)));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    for (const auto& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    return streams;
}

// Removes cached streams that this build did not use.
void prune_cache(const BuildOptions& o, const std::set<std::string>& used) {
    if (o.cache_dir.empty()) return;
    static const std::regex ours(R"([0-9a-f]{64}\.q\d+w\d+\.br)");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(o.cache_dir, ec)) {
        const std::string name = e.path().filename().string();
        if (std::regex_match(name, ours) && !used.count(name)) fs::remove(e.path(), ec);
    }
}

bool ieq_at(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != word[i]) return false;
    return true;
}

std::size_t ifind(std::string_view text, std::string_view word, std::size_t from) {
    for (std::size_t p = from; p + word.size() <= text.size(); ++p)
        if (ieq_at(text, p, word)) return p;
    return std::string_view::npos;
}

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Tries one seed; fills map on success.
bool try_seed(const std::vector<std::string>& keys, std::uint64_t seed, PerfectMap& map) {
    const auto n = static_cast<std::uint32_t>(keys.size());
    const std::uint32_t nb = manifest::bucket_count_for(n);
    std::vector<manifest::KeyHash> hashes;
    hashes.reserve(n);
    std::vector<std::vector<std::uint32_t>> buckets(nb);
    for (std::uint32_t i = 0; i < n; ++i) {
        hashes.push_back(manifest::key_hash(seed, keys[i]));
        buckets[hashes.back().g % nb].push_back(i);
    }
    std::vector<std::uint32_t> order(nb);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });

    std::vector<bool> taken(n, false);
    std::vector<manifest::Displacement> disps(nb);
    std::vector<std::uint32_t> slots(n, 0);
    std::vector<std::uint32_t> trial;
    for (std::uint32_t b : order) {
        const auto& members = buckets[b];
        if (members.empty()) continue;
        bool placed = false;
        for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                trial.clear();
                bool ok = true;
                for (std::uint32_t k : members) {
                    const std::uint32_t s = manifest::slot_of(hashes[k], {d1, d2}, n);
                    if (taken[s] || std::find(trial.begin(), trial.end(), s) != trial.end()) {
                        ok = false;
                        break;
                    }
                    trial.push_back(s);
                }
                if (!ok) continue;
                for (std::size_t j = 0; j < members.size(); ++j) {
                    taken[trial[j]] = true;
                    slots[members[j]] = trial[j];
                }
                disps[b] = {d1, d2};
                placed = true;
            }
        }
        if (!placed) return false;
    }
    map.seed = seed;
    map.buckets = std::move(disps);
    map.slot_of_key = std::move(slots);
    return true;
}

std::string cpp_string(std::string_view bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    out += "\"sv";
    return out;
}

std::string asm_string(const std::string& text) {
    // A path inside the assembler's quotes, itself inside a C++ string.
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += "\\\\\\";
        out += c;
    }
    return out;
}

}  // namespace

PerfectMap build_perfect_map(const std::vector<std::string>& keys) {
    PerfectMap map;
    if (keys.empty()) return map;
    std::uint64_t state = 0x50464d41505345EDULL;
    for (int attempt = 0; attempt < 100000; ++attempt)
        if (try_seed(keys, splitmix64(state), map)) return map;
    throw std::runtime_error("no perfect-hash seed found (are the keys distinct?)");
}

std::string csp_hash(std::string_view bytes) { return "'sha256-" + base64(sha256_raw(bytes)) + "'"; }

HtmlScripts scan_html_scripts(std::string_view html) {
    HtmlScripts out;
    std::size_t p = 0;
    while ((p = html.find('<', p)) != std::string_view::npos) {
        if (html.compare(p, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", p + 4);
            if (end == std::string_view::npos) break;
            p = end + 3;
            continue;
        }
        if (!ieq_at(html, p, "<script") || p + 7 >= html.size() ||
            !(std::isspace(static_cast<unsigned char>(html[p + 7])) || html[p + 7] == '>' ||
              html[p + 7] == '/')) {
            ++p;
            continue;
        }
        // Attributes up to the closing ">" (quotes may hold ">").
        std::size_t q = p + 7;
        bool has_src = false;
        std::string src;
        while (q < html.size() && html[q] != '>') {
            if (std::isspace(static_cast<unsigned char>(html[q])) || html[q] == '/') {
                ++q;
                continue;
            }
            std::size_t name_start = q;
            while (q < html.size() && html[q] != '=' && html[q] != '>' &&
                   !std::isspace(static_cast<unsigned char>(html[q])))
                ++q;
            std::string name(html.substr(name_start, q - name_start));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            std::string value;
            while (q < html.size() && std::isspace(static_cast<unsigned char>(html[q]))) ++q;
            if (q < html.size() && html[q] == '=') {
                ++q;
                while (q < html.size() && std::isspace(static_cast<unsigned char>(html[q]))) ++q;
                if (q < html.size() && (html[q] == '"' || html[q] == '\'')) {
                    const char quote = html[q++];
                    const std::size_t end = html.find(quote, q);
                    value = std::string(html.substr(q, end == std::string_view::npos ? end : end - q));
                    q = end == std::string_view::npos ? html.size() : end + 1;
                } else {
                    std::size_t vs = q;
                    while (q < html.size() && html[q] != '>' && !std::isspace(static_cast<unsigned char>(html[q])))
                        ++q;
                    value = std::string(html.substr(vs, q - vs));
                }
            }
            if (name == "src") {
                has_src = true;
                src = value;
            }
        }
        if (q >= html.size()) break;
        const std::size_t body = q + 1;
        const std::size_t close = ifind(html, "</script", body);
        const std::size_t body_end = close == std::string_view::npos ? html.size() : close;
        if (has_src)
            out.sources.push_back(src);
        else
            out.inline_texts.emplace_back(html.substr(body, body_end - body));
        p = body_end;
    }
    return out;
}

const manifest::AssetTableData& BuiltTable::data() {
    entries_.assign(files.size(), {});
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Stream& s = streams[files[i].stream];
        entries_[file_map.slot_of_key[i]] = {files[i].key, s.offset, s.length};
    }
    script_views_.assign(script_hashes.begin(), script_hashes.end());
    html_entries_.assign(inline_hashes.size(), {});
    inline_views_.clear();
    for (std::size_t i = 0; i < inline_hashes.size(); ++i) {
        const auto first = static_cast<std::uint32_t>(inline_views_.size());
        for (const auto& h : inline_hashes[i].second) inline_views_.push_back(h);
        html_entries_[html_map.slot_of_key[i]] = {inline_hashes[i].first, first,
                                                  static_cast<std::uint32_t>(inline_hashes[i].second.size())};
    }
    data_ = {};
    data_.blob = reinterpret_cast<const unsigned char*>(blob.data());
    data_.blob_size = blob.size();
    data_.files = entries_.data();
    data_.file_index = {file_map.seed, file_map.buckets.data(),
                        static_cast<std::uint32_t>(file_map.buckets.size()),
                        static_cast<std::uint32_t>(files.size())};
    data_.script_hashes = script_views_.data();
    data_.script_hash_count = static_cast<std::uint32_t>(script_views_.size());
    data_.html = html_entries_.data();
    data_.html_index = {html_map.seed, html_map.buckets.data(),
                        static_cast<std::uint32_t>(html_map.buckets.size()),
                        static_cast<std::uint32_t>(inline_hashes.size())};
    data_.inline_hashes = inline_views_.data();
    return data_;
}

std::unique_ptr<BuiltTable> build_table(const fs::path& page_dir, const BuildOptions& options) {
    std::error_code ec;
    if (!fs::is_directory(page_dir, ec))
        throw std::runtime_error("page folder " + page_dir.string() +
                                 " not found: build the page first (node tools/build-page.mjs)");
    if (!options.cache_dir.empty()) fs::create_directories(options.cache_dir);

    // 1. Every regular file at any depth, keyed "/" + its relative path.
    std::map<std::string, std::string> contents;   // key -> bytes, in key order
    for (auto it = fs::recursive_directory_iterator(page_dir); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        const std::string key = "/" + fs::relative(it->path(), page_dir).generic_string();
        contents.emplace(key, read_file(it->path()));
    }

    auto table = std::make_unique<BuiltTable>();
    // 2. One stream per distinct content.
    std::map<std::string, std::uint32_t> stream_of_sha;
    std::vector<const std::string*> distinct;
    std::vector<std::string> distinct_sha;
    for (const auto& [key, bytes] : contents) {
        const std::string sha = hex(sha256_raw(bytes));
        auto [it, fresh] = stream_of_sha.emplace(sha, static_cast<std::uint32_t>(distinct.size()));
        if (fresh) {
            distinct.push_back(&bytes);
            distinct_sha.push_back(sha);
        } else if (*distinct[it->second] != bytes) {
            throw std::runtime_error("two different files share a SHA-256: " + key);
        }
        table->files.push_back({key, it->second});
        table->raw_bytes += bytes.size();
    }
    const std::vector<std::string> streams = compress_all(distinct, distinct_sha, options);
    std::set<std::string> used;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        table->streams.push_back({table->blob.size(), streams[i].size(), distinct_sha[i]});
        table->blob += streams[i];
        used.insert(cache_name(distinct_sha[i], options));
    }
    prune_cache(options, used);

    // 3. The page script's hash, and each HTML file's inline scripts.
    if (auto page = contents.find("/index.html"); page != contents.end()) {
        for (const std::string& src : scan_html_scripts(page->second).sources) {
            std::string path = src.substr(0, src.find_first_of("?#"));
            if (path.rfind("//", 0) == 0 || path.find(':') != std::string::npos) continue;  // not ours
            if (path.rfind("./", 0) == 0) path.erase(0, 2);
            const std::string key = path.rfind('/', 0) == 0 ? path : "/" + path;
            const auto script = contents.find(key);
            if (script == contents.end())
                throw std::runtime_error("/index.html names the script " + src +
                                         ", which the page folder does not hold");
            const std::string h = csp_hash(script->second);
            if (std::find(table->script_hashes.begin(), table->script_hashes.end(), h) ==
                table->script_hashes.end())
                table->script_hashes.push_back(h);
        }
    }
    for (const auto& [key, bytes] : contents) {
        if (key.size() < 5 || key.compare(key.size() - 5, 5, ".html") != 0) continue;
        std::vector<std::string> hashes;
        for (const std::string& text : scan_html_scripts(bytes).inline_texts) hashes.push_back(csp_hash(text));
        table->inline_hashes.emplace_back(key, std::move(hashes));
    }

    // 4. The perfect-hash maps.
    std::vector<std::string> keys;
    for (const auto& f : table->files) keys.push_back(f.key);
    table->file_map = build_perfect_map(keys);
    keys.clear();
    for (const auto& h : table->inline_hashes) keys.push_back(h.first);
    table->html_map = build_perfect_map(keys);
    return table;
}

std::string emit_source(const BuiltTable& t, const fs::path& blob_path, const std::string& symbol) {
    const std::string blob =
        symbol == "kEmbeddedAssetTable" ? std::string("pf_embedded_asset_blob") : "pf_asset_blob_" + symbol;
    std::ostringstream o;
    o << "// Generated by tools/asset_table from the built page folder; do not edit.\n"
      << "// " << t.files.size() << " files, " << t.raw_bytes << " bytes; " << t.streams.size()
      << " streams, " << t.blob.size() << " bytes; blob SHA-256 " << hex(sha256_raw(t.blob)) << "\n"
      << "#include <string_view>\n\n#include \"manifest/asset_table.h\"\n\n"
      << "__asm__(\".section .rodata.pf_embedded_assets,\\\"a\\\",@progbits\\n\"\n"
      << "        \".balign 16\\n\"\n"
      << "        \".globl " << blob << "\\n\"\n"
      << "        \".hidden " << blob << "\\n\"\n"
      << "        \"" << blob << ":\\n\"\n"
      << "        \".incbin \\\"" << asm_string(fs::absolute(blob_path).string()) << "\\\"\\n\"\n"
      << "        \".byte 0\\n\"\n"
      << "        \".previous\\n\");\n\n"
      << "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char " << blob << "[];\n\n"
      << "namespace pf::manifest {\nnamespace {\nusing namespace std::string_view_literals;\n\n";

    // Slot order, as the lookup indexes them.
    std::vector<const BuiltTable::File*> by_slot(t.files.size());
    for (std::size_t i = 0; i < t.files.size(); ++i) by_slot[t.file_map.slot_of_key[i]] = &t.files[i];

    auto emit_buckets = [&](const char* name, const PerfectMap& m) {
        if (m.buckets.empty()) return;
        o << "constexpr Displacement " << name << "[] = {\n";
        for (const auto& d : m.buckets) o << "    {" << d.d1 << "u, " << d.d2 << "u},\n";
        o << "};\n";
    };
    emit_buckets("kFileBuckets", t.file_map);
    if (!by_slot.empty()) {
        o << "constexpr AssetEntry kFiles[] = {\n";
        for (const auto* f : by_slot) {
            const auto& s = t.streams[f->stream];
            o << "    {" << cpp_string(f->key) << ", " << s.offset << "u, " << s.length << "u},\n";
        }
        o << "};\n";
    }
    if (!t.script_hashes.empty()) {
        o << "constexpr std::string_view kScriptHashes[] = {\n";
        for (const auto& h : t.script_hashes) o << "    " << cpp_string(h) << ",\n";
        o << "};\n";
    }
    emit_buckets("kHtmlBuckets", t.html_map);
    std::vector<std::string> inline_all;
    if (!t.inline_hashes.empty()) {
        std::vector<std::string> rows(t.inline_hashes.size());
        for (std::size_t i = 0; i < t.inline_hashes.size(); ++i) {
            const auto& [key, hashes] = t.inline_hashes[i];
            rows[t.html_map.slot_of_key[i]] = "    {" + cpp_string(key) + ", " +
                                              std::to_string(inline_all.size()) + "u, " +
                                              std::to_string(hashes.size()) + "u},\n";
            inline_all.insert(inline_all.end(), hashes.begin(), hashes.end());
        }
        o << "constexpr HtmlScriptHashes kHtml[] = {\n";
        for (const auto& r : rows) o << r;
        o << "};\n";
    }
    if (!inline_all.empty()) {
        o << "constexpr std::string_view kInlineHashes[] = {\n";
        for (const auto& h : inline_all) o << "    " << cpp_string(h) << ",\n";
        o << "};\n";
    }
    auto or_null = [](bool has, const char* name) { return has ? std::string(name) : std::string("nullptr"); };
    o << "\n}  // namespace\n\nextern const AssetTableData " << symbol << ";\n"
      << "const AssetTableData " << symbol << " = {\n"
      << "    " << blob << ",\n"
      << "    " << t.blob.size() << "u,\n"
      << "    " << or_null(!by_slot.empty(), "kFiles") << ",\n"
      << "    {" << t.file_map.seed << "ull, " << or_null(!t.file_map.buckets.empty(), "kFileBuckets") << ", "
      << t.file_map.buckets.size() << "u, " << t.files.size() << "u},\n"
      << "    " << or_null(!t.script_hashes.empty(), "kScriptHashes") << ",\n"
      << "    " << t.script_hashes.size() << "u,\n"
      << "    " << or_null(!t.inline_hashes.empty(), "kHtml") << ",\n"
      << "    {" << t.html_map.seed << "ull, " << or_null(!t.html_map.buckets.empty(), "kHtmlBuckets") << ", "
      << t.html_map.buckets.size() << "u, " << t.inline_hashes.size() << "u},\n"
      << "    " << or_null(!inline_all.empty(), "kInlineHashes") << ",\n"
      << "};\n\n}  // namespace pf::manifest\n";
    return o.str();
}

bool write_if_changed(const fs::path& path, std::string_view contents) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == contents.size()) {
        try {
            if (read_file(path) == contents) return false;
        } catch (const std::exception&) {
        }
    }
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    write_atomically(path, contents);
    return true;
}

}  // namespace pf::asset_build
