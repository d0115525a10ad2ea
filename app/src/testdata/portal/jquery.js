/* A small stand-in for the few jQuery calls the portal's pages receive. */
(function () {
  function Q(nodes) { this.nodes = nodes; this.length = nodes.length; }
  function nodesOf(x) {
    if (x instanceof Q) return x.nodes;
    if (typeof x === 'string') return Array.from(document.querySelectorAll(x));
    return x ? [x] : [];
  }
  Q.prototype.width = function (v) {
    if (v === undefined) return this.nodes.length ? this.nodes[0].offsetWidth : undefined;
    this.nodes.forEach(function (n) { n.style.width = typeof v === 'number' ? v + 'px' : v; });
    return this;
  };
  Q.prototype.appendTo = function (target) {
    var t = nodesOf(target)[0];
    if (t) this.nodes.forEach(function (n) { t.appendChild(n); });
    return this;
  };
  Q.prototype.remove = function () {
    this.nodes.forEach(function (n) { if (n.parentNode) n.parentNode.removeChild(n); });
    return this;
  };
  Q.prototype.click = function () {
    this.nodes.forEach(function (n) { n.click(); });
    return this;
  };
  window.jQuery = window.$ = function (x) { return new Q(nodesOf(x)); };
})();
