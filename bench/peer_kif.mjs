// Times a well-known JavaScript record reader (tsshogi) on the same files as the
// BM_LoadReplayKif / BM_LoadReplayKi2 rows (and, given CSA_DIR, BM_LoadReplay): each
// pass decodes every file (UTF-8 when it is valid UTF-8, else Shift-JIS) and reads it
// into the reader's record, which plays every move on its own position. Prints one
// JSON line.
//   node bench/peer_kif.mjs PEERS_DIR RECORDS_DIR [CSA_DIR]
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [peers, folder, csaFolder] = process.argv.slice(2);
const lib = await import(pathToFileURL(join(peers, "node_modules/tsshogi/dist/esm/index.mjs")).href);

function walk(dir, out) {
  for (const name of readdirSync(dir).sort()) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) walk(p, out);
    else out.push(p);
  }
  return out;
}

const all = walk(folder, []);
const ofKind = (exts, paths = all) => paths.filter((p) => exts.some((e) => p.toLowerCase().endsWith(e)))
                            .map((p) => readFileSync(p));

const utf8 = new TextDecoder("utf-8", { fatal: true });
const sjis = new TextDecoder("shift_jis");
function decode(bytes) {
  try {
    return utf8.decode(bytes);
  } catch {
    return sjis.decode(bytes);
  }
}

// CPU milliseconds per pass over the files, after one pass to warm up, over at least
// two seconds of passes.
function time(files, read) {
  let ok = 0;
  for (const b of files) if (!(read(decode(b)) instanceof Error)) ++ok;
  // CPU time, as the benchmark rows report theirs.
  const cpu = () => { const u = process.cpuUsage(); return (u.user + u.system) / 1000; };
  let passes = 0;
  const start = cpu();
  let elapsed = 0;
  while (elapsed < 2000) {
    for (const b of files) read(decode(b));
    ++passes;
    elapsed = cpu() - start;
  }
  return { ms: elapsed / passes, files: files.length, read: ok, passes };
}

const kif = ofKind([".kif", ".kifu"]);
const ki2 = ofKind([".ki2", ".ki2u"]);
const csa = csaFolder ? ofKind([".csa"], walk(csaFolder, [])) : [];
console.log(JSON.stringify({
  peer: "tsshogi",
  kif: kif.length ? time(kif, lib.importKIF) : null,
  ki2: ki2.length ? time(ki2, lib.importKI2) : null,
  csa: csa.length ? time(csa, lib.importCSA) : null,
}));
