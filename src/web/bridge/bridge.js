// The page's half of the JS bridge; js_bridge.h is the other. Evaluated after every navigation.
(function () {
    "use strict";

    if (window.WallexJSBridge) {
        return;
    }
    if (!navigator.userAgent.includes(" AppContainer/")) {
        console.log(navigator.userAgent);
        return;
    }

    const READY_EVENT = "WallexJSBridgeReady";
    const SIGNAL_FRAME_ID = "__WallexJSBridgeIframe";
    const SIGNAL_URL = "wallexbridge://dispatch_message";
    const PLUGIN_URL = "jsplugin://load";
    const PLUGIN_INTERVAL_MS = 50;

    const callbacks = new Map();
    const pluginStack = [];
    let sendQueue = [];
    let receiveQueue = [];
    let pluginCounter = 0;

    function soon(work) {
        setTimeout(work, 1);
    }

    function isObject(value) {
        return typeof value === "object" && value !== null;
    }

    function signalFrame() {
        let frame = document.getElementById(SIGNAL_FRAME_ID);
        if (!frame && document.documentElement) {
            frame = document.createElement("iframe");
            frame.id = SIGNAL_FRAME_ID;
            frame.style.display = "none";
            document.documentElement.appendChild(frame);
        }
        return frame;
    }

    function makeMessage(func, param, callbackId) {
        if (param && param.callbackId) {
            const { callbackId: responseId, ...responseData } = param;
            return { responseId, responseData };
        }
        return { handlerName: func, data: param, callbackId };
    }

    function call(func, param, callback) {
        const frame = signalFrame();
        if (!frame || typeof func !== "string") {
            return;
        }
        if (typeof param === "function") {
            callback = param;
        }
        const callbackId = func + "_" + Date.now() + Math.random();
        if (typeof callback === "function") {
            callbacks.set(callbackId, callback);
        }
        const message = makeMessage(func, isObject(param) ? param : null, callbackId);

        // Native code also listens for this line, because Chromium drops navigations in a burst.
        console.log("bridge.call: " + JSON.stringify(message));
        sendQueue.push(message);
        frame.src = SIGNAL_URL;
    }

    function fetchQueue() {
        const messages = sendQueue;
        sendQueue = [];
        return JSON.stringify(messages);
    }

    function trigger(name, data) {
        soon(function () {
            const callbackId = isObject(data) && data.callbackId;
            if (callbackId) {
                data.callbackId = null;
            }
            const event = new Event(name, { bubbles: false, cancelable: true });
            if (isObject(data) && data.__pull__) {
                delete data.__pull__;
                Object.keys(data).forEach((key) => Reflect.set(event, key, data[key]));
            } else {
                event.data = data;
            }
            const cancelled = !document.dispatchEvent(event);
            if (callbackId) {
                bridge.call("__nofunc__", { callbackId, [name + "EventCanceled"]: cancelled });
            }
        });
    }

    function callBackSoon(callbackId, ...args) {
        const callback = callbacks.get(callbackId);
        if (callback) {
            soon(() => callback(...args));
        }
    }

    function invokeJS(text) {
        const message = JSON.parse(text);
        if (message.responseId) {
            callBackSoon(message.responseId, message.responseData);
            if (message.keepCallback !== true) {
                callbacks.delete(message.responseId);
            }
        } else if (message.handlerName === "H5DynamicPluginCallback") {
            callBackSoon(message.data && message.data.callbackId);
        } else if (message.handlerName) {
            if (message.callbackId) {
                message.data = { ...message.data, callbackId: message.callbackId };
            }
            bridge.trigger(message.handlerName, message.data);
        }
    }

    function handleMessage(text) {
        if (receiveQueue && !window.WallexJSBridge) {
            receiveQueue.push(text);
        } else {
            bridge._invokeJS(text);
        }
    }

    function loadNextPlugin() {
        const entry = pluginStack.shift();
        if (!entry) {
            clearInterval(window.H5_PLUGIN_LOADER);
            window.H5_PLUGIN_LOADER = null;
            return;
        }
        let url = PLUGIN_URL + "?plugins=" + encodeURIComponent([].concat(entry.plugins).join(","));
        if (entry.callback) {
            const callbackId = "h5dp_callback_id_" + pluginCounter++;
            callbacks.set(callbackId, entry.callback);
            url += "&callbackId=" + callbackId;
        }
        document.location.href = url;
    }

    function loadPlugin(plugins, callback) {
        if (!/iPhone|iPad|iPod/.test(navigator.userAgent)) {
            return;
        }
        pluginStack.push({ plugins, callback });
        if (!window.H5_PLUGIN_LOADER) {
            window.H5_PLUGIN_LOADER = setInterval(loadNextPlugin, PLUGIN_INTERVAL_MS);
        }
    }

    function init() {
        bridge.init = null;
        const ready = new Event(READY_EVENT, { bubbles: false, cancelable: false });
        const addEventListener = document.addEventListener;
        document.addEventListener = function (type, listener, ...options) {
            if (type === READY_EVENT) {
                soon(() => listener(ready));
            } else {
                addEventListener.call(document, type, listener, ...options);
            }
        };
        document.dispatchEvent(ready);
        receiveQueue.forEach((text) => bridge._invokeJS(text));
        receiveQueue = null;
    }

    function insertDynamicScripts() {
        const parent = document.head || document.documentElement;
        for (const url of Object.values(window.WALLEXH5DYNAMICSCRIPT || [])) {
            if (/^[a-z][a-z0-9+.-]*:\/\//i.test(url)) {
                const script = document.createElement("script");
                script.async = true;
                script.charset = "UTF-8";
                script.src = url;
                parent.prepend(script);
            }
        }
    }

    function onDomReady() {
        if (bridge.init) {
            bridge.init();
        }
        insertDynamicScripts();
    }

    const bridge = {
        call,
        trigger,
        loadPlugin,
        init,
        startupParams: window.WALLEXH5STARTUPPARAMS || {},
        _invokeJS: invokeJS,
        _handleMessageFromObjC: handleMessage,
        _fetchQueue: fetchQueue,
    };
    window.WallexJSBridge = bridge;
    window.WALLEXH5STARTUPPARAMS = null;

    if (/complete|loaded|interactive/.test(document.readyState)) {
        soon(onDomReady);
    } else {
        document.addEventListener("DOMContentLoaded", onDomReady);
    }
})();
