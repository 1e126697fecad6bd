// What the pages of a flow share: the calls into the SDK, and the way a page ends its task.
"use strict";

function call(api, data) {
    return new Promise((resolve) => WallexJSBridge.call(api, data, resolve));
}

function ask(action, data) {
    return call("kestovaFoundation", { action, ...data });
}

function enableButtons(enabled) {
    document.querySelectorAll("button").forEach((button) => (button.disabled = !enabled));
}

function finishTask(data) {
    return call("kestovaIdentity", { action: "finishWebTask", ...data });
}

// Where an outcome leads to a server step, the server says where the flow goes on.
async function follow(outcome) {
    if (!(await ask("needRpc", { type: outcome })).needRpc) {
        return finishTask({ status: outcome });
    }
    const { success, nextResponse } = await ask("sendRpc", { type: outcome });
    return success
        ? finishTask({ nextIndex: nextResponse.nextIndex })
        : ask("showAlert", {
              title: "Network error",
              message: "Check your connection and try again.",
              positive: "OK",
          });
}

// `actions` holds what each button does, by its id. A flow may come back to a page.
function showPage(actions, prepare = async () => {}) {
    // The page is gone by then, so it names the outcome and leaves the rest to the SDK.
    document.addEventListener("back", () => finishTask({ status: "back" }));
    document.addEventListener("WallexJSBridgeReady", async () => {
        for (const [id, action] of Object.entries(actions)) {
            document.getElementById(id).onclick = async () => {
                enableButtons(false);
                await action();
                enableButtons(true);
            };
        }
        await call("setTitle", { title: document.title });
        await prepare();
        enableButtons(true);
    });
}
