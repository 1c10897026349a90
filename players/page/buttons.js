// The players' button: the room code, the team, then one large button; the
// socket rejoins by itself with the token the server gave.
(function () {
  'use strict';
  var store = window.localStorage;
  var ws = null;
  var retry = 0;
  var retryTimer = null;
  var lockUntil = 0;
  var lockTimer = null;
  var statusText = 'Ждите вопроса';
  var teams = [];
  var forgotten = { 4001: 'Телефон отключён', 4002: 'Код сменился', 4003: 'Неверный код', 4004: 'Мест нет' };

  function $(id) { return document.getElementById(id); }
  function show(id) {
    ['codeScreen', 'teamScreen', 'playScreen'].forEach(function (s) {
      $(s).className = s === id ? 'shown' : '';
    });
  }
  function send(message) {
    if (ws && ws.readyState === 1)
      ws.send(JSON.stringify(message));
  }

  function askCode(message) {
    $('message').textContent = message || '';
    $('code').value = store.getItem('code') || '';
    show('codeScreen');
  }

  function showStatus() {
    var left = lockUntil - Date.now();
    if (left > 0) {
      $('status').textContent = 'Фальстарт ' + (left / 1000).toFixed(1).replace('.', ',') + ' с';
      clearTimeout(lockTimer);
      lockTimer = setTimeout(showStatus, 100);
    } else {
      $('status').textContent = statusText;
    }
  }

  function chooseTeam() {
    var box = $('teams');
    box.innerHTML = '';
    teams.forEach(function (name) {
      var b = document.createElement('button');
      b.textContent = name;
      b.addEventListener('click', function () { send({ t: 'team', team: name }); });
      box.appendChild(b);
    });
    show('teamScreen');
  }

  function play(team) {
    store.setItem('team', team);
    $('teamName').textContent = team;
    show('playScreen');
    showStatus();
  }

  function received(event) {
    var m;
    try { m = JSON.parse(event.data); } catch (e) { return; }
    if (m.t === 'welcome' || m.t === 'teams') {
      retry = 0;
      if (m.token)
        store.setItem('token', m.token);
      teams = m.teams || [];
      if (m.team)
        play(m.team);
      else
        chooseTeam();
    } else if (m.t === 'status') {
      statusText = m.text;
      lockUntil = m.lock > 0 ? Date.now() + m.lock : 0;
      showStatus();
    }
  }

  // One connection at a time: the retry timer, the page shown again and
  // "Войти" all come here, and a socket already on its way is kept.
  function connect() {
    clearTimeout(retryTimer);
    retryTimer = null;
    var code = store.getItem('code');
    if (!code) {
      askCode();
      return;
    }
    if (ws)
      return;
    var socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + '/ws');
    ws = socket;
    socket.onopen = function () {
      send({ t: 'hello', code: code, token: store.getItem('token') || '', team: store.getItem('team') || '' });
    };
    socket.onmessage = received;
    socket.onclose = function (event) {
      // A socket replaced meanwhile says nothing of the one now in use.
      if (ws !== socket)
        return;
      ws = null;
      if (forgotten[event.code]) {
        store.removeItem('token');
        store.removeItem('team');
        if (event.code !== 4001)
          store.removeItem('code');
        askCode(forgotten[event.code]);
        return;
      }
      $('status').textContent = 'Нет связи…';
      // Not joined yet (a scanned address, the program not reached): the code
      // screen says so, rather than a blank page, and tries again meanwhile.
      if (!document.querySelector('section.shown'))
        askCode('Нет связи…');
      retry = Math.min(retry + 1, 5);
      retryTimer = setTimeout(connect, retry * 1000);
    };
  }

  $('enter').addEventListener('click', function () {
    var code = $('code').value.replace(/\D/g, '');
    if (code.length !== 4) {
      $('message').textContent = 'Четыре цифры';
      return;
    }
    store.setItem('code', code);
    connect();
  });
  $('answer').addEventListener('pointerdown', function (event) {
    event.preventDefault();
    send({ t: 'press' });
    if (navigator.vibrate)
      navigator.vibrate(30);
  });
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden && !ws && store.getItem('code'))
      connect();
  });

  var fromAddress = /[?&]code=(\d{4})(?:&|$)/.exec(location.search);
  if (fromAddress && fromAddress[1] !== store.getItem('code')) {
    store.setItem('code', fromAddress[1]);
    store.removeItem('token');
    store.removeItem('team');
  }
  connect();
})();
