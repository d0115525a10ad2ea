// The document reads. It runs in its own script world, where the page's
// scripts cannot redefine anything; the getters and methods are still taken
// from the prototypes once, because a form's controls shadow the form's own
// properties by name (a control named "id" would answer form.id) in every
// world. Elements handed out are remembered under a handle made unique per
// document, so a handle of an earlier document finds nothing.
(function () {
  if (self.__lvr) return;
  const XHTML = 'http://www.w3.org/1999/xhtml';
  const getter = (proto, name) => {
    for (let p = proto; p; p = Object.getPrototypeOf(p)) {
      const d = Object.getOwnPropertyDescriptor(p, name);
      if (d && d.get) return d.get;
    }
    throw new Error('no getter ' + name);
  };
  const N = Node.prototype, E = Element.prototype, H = HTMLElement.prototype, D = HTMLDocument.prototype;
  const gNodeType = getter(N, 'nodeType'), gParent = getter(N, 'parentElement'), gTextContent = getter(N, 'textContent');
  const gId = getter(E, 'id'), gTag = getter(E, 'tagName'), gNs = getter(E, 'namespaceURI'), gInner = getter(E, 'innerHTML');
  const gText = getter(H, 'innerText'), gStyle = getter(H, 'style');
  const gAll = getter(D, 'all'), gBody = getter(D, 'body'), gForms = getter(D, 'forms'), gImages = getter(D, 'images');
  const gAnchors = getter(D, 'anchors'), gDocEl = getter(D, 'documentElement');
  const gIFrameDoc = getter(HTMLIFrameElement.prototype, 'contentDocument');
  const gFrameDoc = getter(HTMLFrameElement.prototype, 'contentDocument');
  const gLen = getter(HTMLCollection.prototype, 'length'), fItem = HTMLCollection.prototype.item;
  const fNamed = HTMLAllCollection.prototype.namedItem;
  const fAttr = E.getAttribute, fSetAttr = E.setAttribute;
  const fByTag = Document.prototype.getElementsByTagName, fQuery = Document.prototype.querySelector;
  const fExec = Document.prototype.execCommand, fCreate = Document.prototype.createElement;
  const fListen = EventTarget.prototype.addEventListener, gTarget = getter(Event.prototype, 'target');
  const fSetProp = CSSStyleDeclaration.prototype.setProperty;
  const log = console.log, stringify = JSON.stringify;

  const nodeType = x => { try { return gNodeType.call(x); } catch (e) { return 0; } };
  const isEl = x => nodeType(x) === 1;
  const isHtmlEl = x => isEl(x) && gNs.call(x) === XHTML;
  const isHtmlDoc = d => {
    if (nodeType(d) !== 9) return false;
    const root = gDocEl.call(d);
    return !!root && gNs.call(root) === XHTML;
  };
  const attr = (el, name) => { const v = fAttr.call(el, name); return v === null ? '' : v; };
  const lower = s => ('' + s).toLowerCase();

  const docId = Math.random().toString(36).slice(2) + Date.now().toString(36);
  let next = 1;
  const byHandle = new Map(), handles = new WeakMap();
  const handleOf = el => {
    let h = handles.get(el);
    if (!h) { h = docId + '.' + (next++); handles.set(el, h); byHandle.set(h, el); }
    return h;
  };
  const rec = el => {
    if (!isEl(el)) return null;
    return { h: handleOf(el), id: gId.call(el), name: attr(el, 'name'), tag: gTag.call(el), cls: attr(el, 'class'),
             text: isHtmlEl(el) ? gText.call(el) : (gTextContent.call(el) || ''), html: gInner.call(el) };
  };
  const recs = list => { const out = []; for (const el of list) { const r = rec(el); if (r) out.push(r); } return out; };
  const coll = c => { const out = []; const n = gLen.call(c); for (let i = 0; i < n; i++) out.push(fItem.call(c, i)); return out; };

  let frame = '';
  const doc = () => {
    if (!frame) return isHtmlDoc(document) ? document : null;
    let f = null;
    try { f = fQuery.call(document, frame); } catch (e) { return null; }
    if (!isHtmlEl(f)) return null;
    const tag = gTag.call(f);
    const d = tag === 'IFRAME' ? gIFrameDoc.call(f) : tag === 'FRAME' ? gFrameDoc.call(f) : null;
    return isHtmlDoc(d) ? d : null;
  };
  // An element, a collection of several of that id or name, or null.
  const named = (d, name) => { const r = fNamed.call(gAll.call(d), name); return r === undefined ? null : r; };
  const first = r => r === null ? null : isEl(r) ? r : fItem.call(r, 0);
  const byTag = (d, tag) => {
    if (tag === '') return [];
    if (tag === '*') return coll(fByTag.call(d, '*'));
    if (tag === 'form') return coll(gForms.call(d));
    if (tag === 'img') return coll(gImages.call(d));
    if (tag === 'a') return coll(gAnchors.call(d));
    return coll(fByTag.call(d, tag));
  };
  const matches = (el, sel) => {
    if (!isEl(el)) return false;
    if (sel[0] === '.') return lower(attr(el, 'class')).includes(lower(sel.slice(1)));
    if (sel[0] === '#') return gId.call(el) === sel.slice(1);
    return lower(gTag.call(el)) === lower(sel);
  };
  const query = (d, sel) => {
    if (sel[0] === '#') { const r = named(d, sel.slice(1)); return isHtmlEl(r) ? [r] : []; }
    if (sel[0] === '.') return coll(fByTag.call(d, '*')).filter(el => matches(el, sel));
    return byTag(d, sel).filter(isHtmlEl);
  };
  const parentOf = (el, sel, onlyParent) => {
    let cur = onlyParent ? gParent.call(el) : el;
    while (cur) { if (matches(cur, sel)) return cur; cur = gParent.call(cur); }
    return null;
  };

  const api = {
    findItem: name => { const d = doc(); return d ? rec(first(named(d, name))) : null; },
    findItemByName: (name, idx) => {
      const d = doc(); if (!d) return null;
      const r = named(d, name);
      if (r === null) return null;
      if (isEl(r)) return idx === 0 ? rec(r) : null;
      return idx >= 0 ? rec(fItem.call(r, idx)) : null;
    },
    byTag: tag => { const d = doc(); return d ? recs(byTag(d, tag)) : []; },
    byTagAt: (tag, i) => {
      const d = doc(); if (!d) return null;
      const list = byTag(d, tag);
      return i >= 0 && i < list.length ? rec(list[i]) : null;
    },
    body: () => { const d = doc(); return d ? rec(gBody.call(d)) : null; },
    query: sel => { const d = doc(); return d ? recs(query(d, sel)) : []; },
    findParent: (h, sel, onlyParent) => { const el = byHandle.get(h); return el ? rec(parentOf(el, sel, onlyParent)) : null; },
    execCommand: (cmd, ui, value) => { const d = doc(); return d ? !!fExec.call(d, cmd, ui, value) : null; },
    createElement: tag => { const d = doc(); return d ? rec(fCreate.call(d, tag)) : null; },
    documentComplete: (token, hide, listeners) => {
      const body = isHtmlDoc(document) ? gBody.call(document) : null;
      if (hide && body) {
        const st = gStyle.call(body);
        fSetProp.call(st, 'border-style', 'none');
        fSetProp.call(st, 'overflow', 'hidden');
        fSetAttr.call(body, 'scroll', 'auto');
      }
      const d = doc();
      if (!d) return false;
      for (const l of listeners) {
        if (l.type !== 0) continue; // only clicks are ever reported
        for (const el of query(d, l.sel)) {
          fListen.call(el, 'click', ev => {
            const target = parentOf(gTarget.call(ev), l.sel, false);
            if (target) log(token + stringify({ l: l.index, e: rec(target) }));
          });
        }
      }
      return true;
    },
  };
  const run = (searchFrame, name, args) => {
    frame = searchFrame;
    try { return api[name].apply(null, args); } catch (e) { return null; }
  };
  Object.defineProperty(self, '__lvr', { value: Object.freeze({ run }) });
})();
