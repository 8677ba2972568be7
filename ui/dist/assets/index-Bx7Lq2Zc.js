// The stand-in for the chat interface. The host embeds this small build
// when it is not given the interface's own build.
const root = document.getElementById("root");

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text) node.textContent = text;
  return node;
}

const page = element("main", "stand-in");
const mark = element("img");
mark.src = "/assets/mark-Ye6Rt1Hu.svg";
mark.alt = "";
const hint = element("p");
hint.append(
  "To embed it, configure the host with ",
  element("code", "", "-DTESSLE_FRONTEND_DIST=<folder of the interface build>"),
  " and build it again.",
);
page.append(mark, element("h1", "", "Tessle Chat"),
  element("p", "", "The chat interface build is not bundled with this executable."), hint);
root.replaceChildren(page);
//# sourceMappingURL=index-Bx7Lq2Zc.js.map
