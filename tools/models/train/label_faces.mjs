// Places the 478-point face mesh on photographs.
//
//   node label_faces.mjs MESHES.jsonl EDGES.json < list-of-jpeg-paths
//
// Writes one line for each picture with a face: {"path": ..., "points": [x, y, z, ...]}, in pixels;
// and the edges of the mesh, three for each triangle. The packages of package.json must be
// installed in the current folder.

import { createWriteStream, readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";

const require = createRequire(join(process.cwd(), "package.json"));
const { chromium } = require("playwright-core");
const meshFolder = dirname(require.resolve("@mediapipe/face_mesh"));

// Never contacted: every request of the page is answered from the package's folder.
const origin = "http://localhost";

async function openPage(browser) {
  const page = await browser.newPage();
  await page.route("**/*", (route) => {
    const name = new URL(route.request().url()).pathname;
    return name === "/"
      ? route.fulfill({ contentType: "text/html", body: '<script src="face_mesh.js"></script>' })
      : route.fulfill({ path: join(meshFolder, name) });
  });
  await page.goto(origin);
  await page.evaluate(async () => {
    window.mesh = new FaceMesh({ locateFile: (name) => name });
    mesh.setOptions({ refineLandmarks: true, useCpuInference: true, minDetectionConfidence: 0.4 });
    mesh.onResults((results) => (window.found = results.multiFaceLandmarks?.[0]));
    await mesh.initialize();
  });
  return page;
}

// Runs in the page. The mesh tracks from one picture to the next, so a black frame makes it forget
// the last face, and the second look at the picture refines the first.
async function placeMesh(jpegBase64) {
  const picture = new Image();
  picture.src = `data:image/jpeg;base64,${jpegBase64}`;
  await picture.decode();

  // Tightly cropped portraits are only found with some room around them.
  const side = Math.round(1.3 * Math.max(picture.width, picture.height));
  const left = (side - picture.width) >> 1;
  const top = (side - picture.height) >> 1;
  const canvas = Object.assign(document.createElement("canvas"), { width: side, height: side });
  const painter = canvas.getContext("2d");
  painter.fillRect(0, 0, side, side);
  await mesh.send({ image: canvas });
  painter.fillStyle = "gray";
  painter.fillRect(0, 0, side, side);
  painter.drawImage(picture, left, top);
  await mesh.send({ image: canvas });
  await mesh.send({ image: canvas });
  return found?.flatMap(({ x, y, z }) => [x * side - left, y * side - top, z * side]);
}

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM ?? "/usr/bin/chromium",
  args: [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
  ],
});
const page = await openPage(browser);
writeFileSync(process.argv[3], JSON.stringify(await page.evaluate(() => FACEMESH_TESSELATION)));
const output = createWriteStream(process.argv[2]);
for (const path of readFileSync(0, "utf8").split("\n").filter(Boolean)) {
  const points = await page.evaluate(placeMesh, readFileSync(path, "base64"));
  if (points) {
    output.write(`${JSON.stringify({ path, points: points.map((v) => +v.toFixed(2)) })}\n`);
  }
}
output.end();
await browser.close();
